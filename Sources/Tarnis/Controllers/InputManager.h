// Holds any number of controllers (owned) and merges their escape requests.
#ifndef VURKEL_TARNIS_CONTROLLERS_INPUTMANAGER_H
#define VURKEL_TARNIS_CONTROLLERS_INPUTMANAGER_H

#include "Tarnis/Controllers/Input.h"

#include <memory>
#include <vector>

class InputManager
{
public:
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

    // True if any controller asks to leave (every controller is asked).
    bool needEscape();
    void update();

private:
    std::vector<std::unique_ptr<Input>> m_controllers;
};

#endif
