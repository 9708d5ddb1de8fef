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
    FixedInput(bool escape, int* destroyed) : escape(escape), destroyed(destroyed) {}
    ~FixedInput() override { ++*destroyed; }
    bool needEscape() override
    {
        ++asked;
        return escape;
    }
    void update() override { ++updates; }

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
    EXPECT_FALSE(im.needEscape());
}

TEST(InputManager, MergesEveryControllerAndOwnsThem)
{
    int destroyed = 0;
    {
        InputManager im;
        auto* first = new FixedInput(true, &destroyed);
        auto* second = new FixedInput(false, &destroyed);
        im.registerController(first);
        im.registerController(second);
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
    bool escape;
};

class KeyboardMapping : public testing::TestWithParam<KeysCase>
{
};

TEST_P(KeyboardMapping, MapsHeldKeys)
{
    SDL_Keyboard keyboard;
    hold(GetParam().keys);
    keyboard.update();
    EXPECT_EQ(keyboard.needEscape(), GetParam().escape);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardMapping,
    testing::Values(KeysCase{{}, false}, KeysCase{{SDLK_UP, SDLK_LEFT, SDLK_q, SDLK_KP_PLUS}, false},
                    KeysCase{{SDLK_ESCAPE}, true}, KeysCase{{SDLK_ESCAPE, SDLK_DOWN}, true}));
