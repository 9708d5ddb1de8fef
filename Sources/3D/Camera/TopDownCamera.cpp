#include "3D/Camera/TopDownCamera.h"

#include "Tarnis/Controllers/InputManager.h"

// Looks a little ahead of straight down so that the look-at never degenerates with up = +x.
TopDownCamera::TopDownCamera(const Vector3f& position, float moveStep)
    : GLUCamera(position, Vector3f(0.01f, -1.0f, 0.0f), Vector3f(1, 0, 0)), moveStep(moveStep)
{
}

void TopDownCamera::update(int directions)
{
    if (directions & InputManager::AD_UP)
        moveUp();
    if (directions & InputManager::AD_DOWN)
        moveDown();
    if (directions & InputManager::AD_LEFT)
        moveLeft();
    if (directions & InputManager::AD_RIGHT)
        moveRight();
}

void TopDownCamera::moveUp() { position.x += moveStep; }
void TopDownCamera::moveDown() { position.x -= moveStep; }
void TopDownCamera::moveLeft() { position.z -= moveStep; }
void TopDownCamera::moveRight() { position.z += moveStep; }
