// A polled input device that may ask the demo to leave.
#ifndef VURKEL_TARNIS_CONTROLLERS_INPUT_H
#define VURKEL_TARNIS_CONTROLLERS_INPUT_H

class Input
{
public:
    virtual ~Input() = default;
    virtual bool needEscape() = 0;
    // Refreshes the controller's view of the device.
    virtual void update() = 0;
};

#endif
