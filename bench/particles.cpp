// Particles: one frame of particle systems updated and drawn at 60 frames per
// second, by number of live particles, and the simulation alone without drawing.

#include <benchmark/benchmark.h>

#include "engine/base/random.h"
#include "engine/particles/particle_definition.h"
#include "engine/particles/particle_simulation.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace {

// Two benchmarks share the varied fixture and this fixed time step: one steps a whole headless
// engine frame with several systems in the scene, the other updates a single simulation directly,
// with no scene or harness. Both emit at twice their particle limit per second and run untimed
// steps first, so the timed loop starts on filled systems.
constexpr float kFrame = 1.0f / 60;

engine::testing::Harness::Options frame() {
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(768, 1024);
    options.designSize = engine::Size(768, 1024);
    return options;
}

// Systems of the varied fixture (every variance set), filled up before timing.
void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
    engine::testing::Harness harness(frame());
    engine::Scene* scene = harness.runEmptyScene();
    const int perSystem = 500;
    // Integer division, so the argument should be a multiple of 500: 2000 gives 4 systems, while
    // anything below 500 gives none.
    const int systems = static_cast<int>(state.range(0)) / perSystem;
    std::size_t live = 0;
    std::vector<engine::ParticleSystem*> all;
    for (int i = 0; i < systems; ++i) {
        engine::ParticleSystem* system = engine::ParticleSystem::create("particles/fixtures/varied.plist");
        system->setTotalParticles(perSystem);
        system->setEmissionRate(perSystem * 2.0f);
        // Spreads the systems inside the 768 x 1024 frame without randomness: system 7 lands at x
        // = 100 + 679 % 600 = 179, y = 200 + 427 = 627.
        system->setPosition(static_cast<float>(100 + (i * 97) % 600),
                            static_cast<float>(200 + (i * 61) % 600));
        scene->addChild(system);
        all.push_back(system);
    }
    harness.stepFrames(60);
    for (auto _ : state)
        harness.step(kFrame);
    // Counted once after the timed loop, so the figure is the live total at the end, not an
    // average.
    for (engine::ParticleSystem* system : all)
        live += system->getParticleCount();
    state.counters["particles"] = static_cast<double>(live);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ParticleSimulationOnly(benchmark::State& state) {
    std::unique_ptr<engine::ParticleDefinition> d =
        engine::ParticleDefinition::load("particles/fixtures/varied.plist");
    // The limit is set before the simulation is built from the definition, and the emission rate
    // below is derived from it.
    d->maxParticles = static_cast<int>(state.range(0));
    engine::ParticleSimulation simulation(*d);
    simulation.setEmissionRate(static_cast<float>(d->maxParticles) * 2);
    // The fixed seed repeats the same random sequence on every run.
    engine::Random random(1);
    for (int i = 0; i < 120; ++i)
        simulation.update(kFrame, engine::Vec2(), random);
    for (auto _ : state)
        simulation.update(kFrame, engine::Vec2(), random);
    state.counters["particles"] = static_cast<double>(simulation.getParticleCount());
}

// With real time, the frames/s rate is also taken over wall time instead of this thread's CPU
// time.
BENCHMARK(BM_ParticlesUpdateAndDraw)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ParticleSimulationOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
