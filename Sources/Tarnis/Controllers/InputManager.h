// Holds any number of controllers (owned) and merges their answers.
#ifndef VURKEL_TARNIS_CONTROLLERS_INPUTMANAGER_H
#define VURKEL_TARNIS_CONTROLLERS_INPUTMANAGER_H

#include "Tarnis/Controllers/Input.h"

#include <memory>
#include <vector>

class InputManager
{
public:
    static constexpr int AD_NONE = 0;
    static constexpr int AD_UP = 1;
    static constexpr int AD_RIGHT = 2;
    static constexpr int AD_UPRIGHT = 3;
    static constexpr int AD_DOWN = 4;
    static constexpr int AD_RIGHTDOWN = 6;
    static constexpr int AD_LEFT = 8;
    static constexpr int AD_LEFTUP = 9;
    static constexpr int AD_DOWNLEFT = 12;

    static constexpr int INPUT_NONE = 0;
    static constexpr int INPUT_A = 1;
    static constexpr int INPUT_B = 2;
    static constexpr int INPUT_X = 4;
    static constexpr int INPUT_Y = 8;
    static constexpr int INPUT_L = 16;
    static constexpr int INPUT_R = 32;
    static constexpr int INPUT_START = 64;
    static constexpr int INPUT_SELECT = 128;
    static constexpr int INPUT_VOLUMEUP = 256;
    static constexpr int INPUT_VOLUMEDOWN = 512;

    InputManager() = default;
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // The manager owns the controller from now on.
    void registerController(Input* controller);
    // The same, handed over from an owning pointer.
    template <typename Controller>
    void registerController(std::unique_ptr<Controller> controller)
    {
        registerController(static_cast<Input*>(controller.release()));
    }
    // Deletes the controllers in the order they were registered.
    void deleteControllers();

    // Bitwise OR over every controller.
    int getDirectionsPressed();
    int getButtonsPressed();
    // True if any controller asks to leave (every controller is asked).
    bool needEscape();
    void update();

private:
    std::vector<std::unique_ptr<Input>> m_controllers;
};

#endif
