// A polled input device: a direction mask, a button mask and an escape request.
#ifndef VURKEL_TARNIS_CONTROLLERS_INPUT_H
#define VURKEL_TARNIS_CONTROLLERS_INPUT_H

class Input
{
public:
    virtual ~Input() = default;
    // AD_* bits of InputManager.
    virtual int getDirectionsPressed() = 0;
    // INPUT_* bits of InputManager.
    virtual int getButtonsState() = 0;
    virtual bool needEscape() = 0;
    // Refreshes the controller's view of the device.
    virtual void update() = 0;
};

#endif
