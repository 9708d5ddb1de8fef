// A fountain of coloured GL points: a fixed pool of records, aged every update (each sinks and
// fades a little), retired after 201 ageings, and fed one new point per update from an emitter
// that moves along a closed-form path of the phase `counter`.
//
// The five particle classes differ only in that path, the phase step and the point size. Each
// derives from ParticleSystem<itself> and states them as
//     static constexpr double STEP;                    // phase advance per update
//     static constexpr float POINT_SIZE;               // pixels
//     static Vector3f path(float counter, float offset); // emitter offset from startPosition
// Everything else — the pool, ageing, retiring, emission and drawing — lives here once.
//
// All motion is counted in update calls (the timeline's steps), not milliseconds. A frame between
// two updates draws each point between the height and alpha the two left it, and not the point
// born in the later update before the frame reaches it (shownCount, shownPoint). The pool is
// allocated by the constructor and never again; live records stay packed at its front so that one
// glDrawArrays over interleaved position/colour records draws them from one copy of the pool's
// front.
#ifndef VURKEL_OBJECTS_PARTICLESYSTEM_H
#define VURKEL_OBJECTS_PARTICLESYSTEM_H

#include "3D/GLBuffer.h"
#include "3D/Point.h"
#include "Types/Vector3.h"
#include "Types/Vector4.h"
#include "Utils/MathUtils.h"

#include <cmath>
#include <cstddef>
#include <vector>

// The six colours the particle scenes give their fountains, in this order.
extern const Colour4 particlePalette[6];

// Around the particle draws of a scene: depth test off, additive blending (source alpha, one)
// on; then blending off and depth test back on, whatever was set before.
void beginParticleBlending();
void endParticleBlending();

// The live points of several systems gathered into one array and drawn in one call, in the
// order the systems were added: the picture of their draw()s one after the other. Systems of
// another point size than the ones gathered so far are drawn separately. The storage is sized
// by reserve() and kept, so that no frame allocates.
class ParticleBatch
{
public:
    ParticleBatch() : vertexBuffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW) {}
    ParticleBatch(const ParticleBatch&) = delete;
    ParticleBatch& operator=(const ParticleBatch&) = delete;

    // Room for this many points.
    void reserve(std::size_t pointCount) { points.reserve(pointCount); }
    // The system's points as a frame at `fraction` between its last two updates shows them.
    template <typename System>
    void add(const System& system, float fraction = 1.0f);
    // Draws what was gathered and empties the batch.
    void flush();

    // Each system of a list of owning pointers, in order, between the blending calls above.
    template <typename Systems>
    void addAll(const Systems& systems, float fraction = 1.0f)
    {
        for (const auto& pSystem : systems)
            add(*pSystem, fraction);
    }
    template <typename Systems>
    void drawBlended(const Systems& systems, float fraction = 1.0f)
    {
        beginParticleBlending();
        addAll(systems, fraction);
        flush();
        endParticleBlending();
    }

private:
    std::vector<Point> points;
    float pointSize = 0.0f;
    GLBuffer vertexBuffer;
};

// Draws `count` points `pointSize` pixels wide through the current program from interleaved
// records (`stride` bytes apart; positions and colours point into the same records).
void drawParticlePoints(const float* positions, const float* colours, int stride, unsigned int count,
                        float pointSize);

template <typename Variant>
class ParticleSystem
{
public:
    // Position first, colour right after it: draw() hands the records to GL with their size as
    // stride.
    struct Particule
    {
        Vector3f position;
        Colour4 colour;
        bool living = false; // carried along, read by nobody
        unsigned int life = 0; // number of ageings so far
        float previousHeight = 0.0f; // position.y and colour.a before the last update
        float previousAlpha = 0.0f;
    };

    static const unsigned int MAX_LIFE = 200; // a record aged past this is retired

    // An empty pool of nbParticules records. New points get `colour` darkened to 30 %, alpha kept.
    ParticleSystem(const Vector3f& startPosition, const Colour4& colour, unsigned int nbParticules, float offset);
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Ages and retires the live points, emits one if the pool has room, advances the phase.
    void update();
    // Draws the live points; touches no blending or depth state (the caller sets them).
    void draw() const;
    // The live points a frame at `fraction` between the last two updates shows: the one born in
    // the last update only once the frame reaches it (fraction 1).
    unsigned int shownCount(float fraction) const
    {
        return fraction >= 1.0f || !emittedLast ? livingParticules : livingParticules - 1;
    }
    // Live point `index` as that frame shows it: height and alpha blended, 0 and 1 exact.
    Point shownPoint(unsigned int index, float fraction) const;

    // Inspection for tests and tools.
    unsigned int getLivingParticules() const { return livingParticules; }
    unsigned int getNbParticules() const { return static_cast<unsigned int>(particules.size()); }
    const Particule& getParticule(unsigned int index) const { return particules[index]; }
    float getCounter() const { return counter; }
    float getOffset() const { return offset; }
    const Vector3f& getStartPosition() const { return startPosition; }
    const Colour4& getStartColour() const { return startColour; }

protected:
    ~ParticleSystem() = default;

private:
    static_assert(offsetof(Particule, position) == 0, "the vertex array starts each record");
    static_assert(offsetof(Particule, colour) == 3 * sizeof(float), "the colour follows the position");

    void ageAndRetire();
    void emit();

    std::vector<Particule> particules; // sized once; [0, livingParticules) are live
    Vector3f startPosition;
    Colour4 startColour;
    unsigned int livingParticules;
    bool emittedLast = false; // the last update gave birth to the last live record
    float counter;
    float offset;
};

namespace particles_detail
{
const double DARKENING = 0.3;
const float SINK_PER_UPDATE = 0.002f;
const float FADE_PER_UPDATE = 0.005f;

inline float darken(float component)
{
    return static_cast<float>(component * DARKENING);
}
}

template <typename Variant>
ParticleSystem<Variant>::ParticleSystem(const Vector3f& startPosition, const Colour4& colour,
                                        unsigned int nbParticules, float offset)
    : particules(nbParticules),
      startPosition(startPosition),
      startColour(particles_detail::darken(colour.r), particles_detail::darken(colour.g),
                  particles_detail::darken(colour.b), colour.a),
      livingParticules(0),
      counter(0.0f),
      offset(offset)
{
}

template <typename Variant>
void ParticleSystem<Variant>::update()
{
    ageAndRetire();
    emit();
    counter = static_cast<float>(static_cast<double>(counter) + Variant::STEP);
}

// The last live record fills a retired slot and is not looked at again in this pass, so it
// misses one ageing. That keeps retiring constant-time and the live records packed.
template <typename Variant>
void ParticleSystem<Variant>::ageAndRetire()
{
    for (unsigned int i = 0; i < livingParticules; ++i)
    {
        Particule& particule = particules[i];
        if (particule.life > MAX_LIFE)
        {
            particule = particules[livingParticules - 1];
            --livingParticules;
            particule.previousHeight = particule.position.y; // it stands still in this update
            particule.previousAlpha = particule.colour.a;
        }
        else
        {
            particule.previousHeight = particule.position.y;
            particule.previousAlpha = particule.colour.a;
            ++particule.life;
            particule.position.y -= particles_detail::SINK_PER_UPDATE;
            particule.colour.a -= particles_detail::FADE_PER_UPDATE;
        }
    }
}

template <typename Variant>
void ParticleSystem<Variant>::emit()
{
    emittedLast = livingParticules < particules.size();
    if (!emittedLast)
        return;
    const Vector3f sway(std::sin(counter + offset), 0.0f, 0.0f);
    Particule& particule = particules[livingParticules++];
    particule.position = (startPosition + Variant::path(counter, offset)) + sway;
    particule.colour = startColour;
    particule.living = true;
    particule.life = 0;
    particule.previousHeight = particule.position.y;
    particule.previousAlpha = particule.colour.a;
}

template <typename Variant>
Point ParticleSystem<Variant>::shownPoint(unsigned int index, float fraction) const
{
    const Particule& particule = particules[index];
    Point point(particule.position, particule.colour);
    point.position.y = MathUtils::lerp(particule.previousHeight, particule.position.y, fraction);
    point.colour.a = MathUtils::lerp(particule.previousAlpha, particule.colour.a, fraction);
    return point;
}

template <typename Variant>
void ParticleSystem<Variant>::draw() const
{
    // An empty pool has no first record; GL then gets null arrays and a count of 0.
    const float* positions = particules.empty() ? nullptr : &particules.front().position.x;
    const float* colours = particules.empty() ? nullptr : &particules.front().colour.r;
    drawParticlePoints(positions, colours, static_cast<int>(sizeof(Particule)), livingParticules,
                       Variant::POINT_SIZE);
}

template <typename System>
void ParticleBatch::add(const System& system, float fraction)
{
    if (!points.empty() && pointSize != System::POINT_SIZE)
        flush();
    pointSize = System::POINT_SIZE;
    const unsigned int count = system.shownCount(fraction);
    for (unsigned int i = 0; i < count; ++i)
        points.push_back(system.shownPoint(i, fraction));
}

#endif
