#include "Tarnis/Controllers/InputManager.h"

InputManager::~InputManager()
{
    deleteControllers();
}

void InputManager::registerController(Input* controller)
{
    m_controllers.emplace_back(controller);
}

void InputManager::deleteControllers()
{
    // Reset front to back by hand, since clear() alone does not promise an order of destruction.
    for (std::unique_ptr<Input>& controller : m_controllers)
        controller.reset();
    m_controllers.clear();
}

bool InputManager::needEscape()
{
    bool escape = false;
    // The call stands left of ||, so an earlier yes does not short-circuit it.
    for (const std::unique_ptr<Input>& controller : m_controllers)
        escape = controller->needEscape() || escape;
    return escape;
}

void InputManager::update()
{
    for (const std::unique_ptr<Input>& controller : m_controllers)
        controller->update();
}
