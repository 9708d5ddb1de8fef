#include "Tarnis/Controllers/InputManager.h"

#include "Tarnis/Controllers/Input.h"

InputManager::~InputManager()
{
    deleteControllers();
}

void InputManager::registerController(Input* controller)
{
    m_controllers.push_back(controller);
}

void InputManager::deleteControllers()
{
    for (Input* controller : m_controllers)
        delete controller;
    m_controllers.clear();
}

int InputManager::getDirectionsPressed()
{
    int directions = AD_NONE;
    for (Input* controller : m_controllers)
        directions |= controller->getDirectionsPressed();
    return directions;
}

int InputManager::getButtonsPressed()
{
    int buttons = INPUT_NONE;
    for (Input* controller : m_controllers)
        buttons |= controller->getButtonsState();
    return buttons;
}

bool InputManager::needEscape()
{
    bool escape = false;
    for (Input* controller : m_controllers)
        escape = controller->needEscape() || escape;
    return escape;
}

void InputManager::update()
{
    for (Input* controller : m_controllers)
        controller->update();
}
