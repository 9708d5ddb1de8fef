// Settings on arbitrary bytes: besides the sanitizers' findings, the promises of its header are
// checked on every input (a broken promise aborts, which the fuzzer reports as a crash).
#include "FuzzInput.h"
#include "Utils/Settings.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
FuzzInput* input = nullptr;

void check(bool promise)
{
    if (!promise)
        std::abort();
}

bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// What the integer lookups promise: the value truncated toward zero when it fits, else the default.
template <typename Integer>
void checkInteger(Integer got, double value, Integer defaultValue, double low, double high)
{
    const double truncated = std::trunc(value);
    if (std::isfinite(truncated) && truncated >= low && truncated <= high)
        check(static_cast<double>(got) == truncated);
    else
        check(got == defaultValue);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStreams();
    input = new FuzzInput("vurkel-settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    input->replace(data, size);
    const Settings settings(input->path());
    const auto& all = settings.getAll();
    const std::size_t count = all.size();

    for (const auto& [name, value] : all)
    {
        // Names are the file's whitespace-separated words.
        check(!name.empty());
        for (unsigned char c : name)
            check(!std::isspace(c));

        // As a float: the nearest one, or an infinity beyond float's range.
        const float asFloat = std::fabs(value) > std::numeric_limits<float>::max()
                                  ? std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value > 0 ? 1 : -1))
                                  : static_cast<float>(value);
        check(sameFloat(settings.getSetting(name, -1.0f), asFloat));
        check(settings.getFlag(name, false) == (std::trunc(value) != 0.0));
        constexpr unsigned int MINIMUM = 1;
        checkInteger<unsigned int>(settings.getUnsigned(name, 7u, MINIMUM), value, 7u, MINIMUM,
                                   std::numeric_limits<unsigned int>::max());
        checkInteger<int>(settings.getInteger(name, -7), value, -7, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
    }

    // A name that no file can hold (it contains a space) always gets its default.
    check(settings.getSetting("no such", 3.5f) == 3.5f);
    check(settings.getUnsigned("no such", 9u) == 9u);
    check(settings.getInteger("no such", -9) == -9);
    // Lookups never add to the map.
    check(settings.getAll().size() == count);
    return 0;
}
