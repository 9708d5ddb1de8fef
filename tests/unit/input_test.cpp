/*
 * Tests how several input devices are merged into one answer, and how held keys become directions
 * and button bits. The merging tests register stub controllers that give fixed answers and count
 * the calls they get. The keyboard tests write straight into SDL's key state array, let the
 * keyboard object update, and then read its three getters, so no window or real events are
 * involved.
 */
#include "Tarnis/Controllers/InputManager.h"
#include "Tarnis/Controllers/Input.h"
#include "Tarnis/Controllers/SDL_Keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A controller with fixed answers that counts its updates and its destruction.
class FixedInput : public Input
{
public:
    FixedInput(int directions, int buttons, bool escape, int* destroyed)
        : directions(directions), buttons(buttons), escape(escape), destroyed(destroyed)
    {
    }
    // Counts through a pointer to the test's variable, because the object's own members are gone
    // by the time the test looks.
    ~FixedInput() override { ++*destroyed; }
    int getDirectionsPressed() override { return directions; }
    int getButtonsState() override { return buttons; }
    bool needEscape() override
    {
        // Lets a test see whether the manager stops asking once one controller has said yes.
        ++asked;
        return escape;
    }
    void update() override { ++updates; }

    int directions, buttons;
    bool escape;
    int* destroyed;
    int asked = 0;
    int updates = 0;
};

// Holds exactly the given keys in SDL's own key state array, as SDL would after events.
void hold(const std::vector<SDLKey>& keys)
{
    int count = 0;
    // SDL hands out its internal array, not a copy, so what is written here is what later reads of
    // the key state see.
    Uint8* state = SDL_GetKeyState(&count);
    // Clears the whole array first, so that no key from an earlier case stays held.
    std::memset(state, 0, count);
    for (SDLKey key : keys)
        state[key] = 1;
}
}

TEST(InputManager, WithoutControllersNothingIsPressed)
{
    InputManager im;
    EXPECT_EQ(im.getDirectionsPressed(), InputManager::AD_NONE);
    EXPECT_EQ(im.getButtonsPressed(), InputManager::INPUT_NONE);
    EXPECT_FALSE(im.needEscape());
}

TEST(InputManager, MergesEveryControllerAndOwnsThem)
{
    // Declared outside the block because the controllers' destructors write to it when the manager
    // goes out of scope.
    int destroyed = 0;
    {
        InputManager im;
        // Allocated with new and never deleted here: the manager destroys registered controllers,
        // so deleting them in the test as well would free them twice.
        auto* first = new FixedInput(InputManager::AD_UP, InputManager::INPUT_A, true, &destroyed);
        auto* second = new FixedInput(InputManager::AD_LEFT, InputManager::INPUT_SELECT, false, &destroyed);
        im.registerController(first);
        im.registerController(second);
        EXPECT_EQ(im.getDirectionsPressed(), InputManager::AD_LEFTUP);
        // The two button bits are combined: 128 + 1.
        EXPECT_EQ(im.getButtonsPressed(), 129);
        EXPECT_TRUE(im.needEscape());
        EXPECT_EQ(second->asked, 1); // asked even after the first said yes
        im.update();
        EXPECT_EQ(first->updates + second->updates, 2);
    }
    EXPECT_EQ(destroyed, 2);
}

struct KeysCase
{
    std::vector<SDLKey> keys;
    int directions;
    int buttons;
    bool escape;
};

class KeyboardMapping : public testing::TestWithParam<KeysCase>
{
};

TEST_P(KeyboardMapping, MapsHeldKeys)
{
    SDL_Keyboard keyboard;
    // The keys have to be in place before update(), after which the getters are read.
    hold(GetParam().keys);
    keyboard.update();
    EXPECT_EQ(keyboard.getDirectionsPressed(), GetParam().directions);
    EXPECT_EQ(keyboard.getButtonsState(), GetParam().buttons);
    EXPECT_EQ(keyboard.needEscape(), GetParam().escape);
}

// The direction cases pin down which of two opposite keys wins. Up beats down. Left beats right
// when pressed alone, but right beats left once up or down is held too. Buttons add up as bits, so
// w, a, s and z together give 2 + 4 + 8 + 64 = 78.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardMapping,
    testing::Values(KeysCase{{}, InputManager::AD_NONE, 0, false},
                    KeysCase{{SDLK_UP, SDLK_DOWN, SDLK_LEFT}, InputManager::AD_LEFTUP, 0, false},
                    KeysCase{{SDLK_UP, SDLK_RIGHT, SDLK_LEFT}, InputManager::AD_UPRIGHT, 0, false},
                    KeysCase{{SDLK_LEFT, SDLK_RIGHT}, InputManager::AD_LEFT, 0, false},
                    KeysCase{{SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN}, InputManager::AD_RIGHTDOWN, 0, false},
                    KeysCase{{SDLK_DOWN, SDLK_LEFT}, InputManager::AD_DOWNLEFT, 0, false},
                    KeysCase{{SDLK_RIGHT}, InputManager::AD_RIGHT, 0, false},
                    KeysCase{{SDLK_q, SDLK_x}, 0, 129, false},
                    KeysCase{{SDLK_w, SDLK_a, SDLK_s, SDLK_z}, 0, 2 | 4 | 8 | 64, false},
                    KeysCase{{SDLK_KP_MINUS, SDLK_KP_PLUS}, 0, 512 | 256, false},
                    KeysCase{{SDLK_ESCAPE}, 0, 0, true}));
