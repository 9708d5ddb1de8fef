/*
 * Fans each query out to the registered controllers and ORs the answers together. Up (1) from one
 * and Right (2) from another merge into AD_UPRIGHT (3).
 */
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

int InputManager::getDirectionsPressed()
{
    int directions = AD_NONE;
    for (const std::unique_ptr<Input>& controller : m_controllers)
        directions |= controller->getDirectionsPressed();
    return directions;
}

int InputManager::getButtonsPressed()
{
    int buttons = INPUT_NONE;
    for (const std::unique_ptr<Input>& controller : m_controllers)
        buttons |= controller->getButtonsState();
    return buttons;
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
