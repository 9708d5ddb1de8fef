// Holds any number of controllers (owned) and merges their answers.
#ifndef VURKEL_TARNIS_CONTROLLERS_INPUTMANAGER_H
#define VURKEL_TARNIS_CONTROLLERS_INPUTMANAGER_H

#include <vector>

class Input;

class InputManager
{
public:
    static const int AD_NONE = 0;
    static const int AD_UP = 1;
    static const int AD_RIGHT = 2;
    static const int AD_UPRIGHT = 3;
    static const int AD_DOWN = 4;
    static const int AD_RIGHTDOWN = 6;
    static const int AD_LEFT = 8;
    static const int AD_LEFTUP = 9;
    static const int AD_DOWNLEFT = 12;

    static const int INPUT_NONE = 0;
    static const int INPUT_A = 1;
    static const int INPUT_B = 2;
    static const int INPUT_X = 4;
    static const int INPUT_Y = 8;
    static const int INPUT_L = 16;
    static const int INPUT_R = 32;
    static const int INPUT_START = 64;
    static const int INPUT_SELECT = 128;
    static const int INPUT_VOLUMEUP = 256;
    static const int INPUT_VOLUMEDOWN = 512;

    InputManager() = default;
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // The manager owns the controller from now on.
    void registerController(Input* controller);
    void deleteControllers();

    // Bitwise OR over every controller.
    int getDirectionsPressed();
    int getButtonsPressed();
    // True if any controller asks to leave (every controller is asked).
    bool needEscape();
    void update();

private:
    std::vector<Input*> m_controllers;
};

#endif
