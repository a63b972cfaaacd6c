// Auditioning a kick that is in no source: it renders sample for sample what
// previewing the same kick loaded into a source renders, and touches no parameter,
// source, name or undo step.

#include "plugin/KickFile.h"
#include "plugin/ProcessorTestSupport.h"
#include "presets/ParameterCatalogue.h"

#include <cmath>
#include <limits>

using namespace ombrel;

namespace
{
/** A WAV of a decaying sine, so that every sample differs. */
WaveSamplePtr sineWave (float hz, int frames, float rate)
{
    auto w = std::make_shared<WaveSample>();
    w->sampleRate = rate;
    w->name = "sine.wav";

    for (int k = 0; k < frames; ++k)
        w->samples.push_back (0.8f * std::exp (-6.0f * (float) k / (float) frames)
                              * std::sin (2.0f * juce::MathConstants<float>::pi * hz * (float) k / rate));

    return w;
}

struct Case
{
    const char* what;
    int source;        // where the reference processor loads the kick
    double hostRateHz; // both processors run at it
    int lastNote;      // a MIDI note played before, -1 for none (key tracking is on)
    Kick kick;
};

Kick synthesisedKick()
{
    Kick kick;
    kick.name = "Thump";
    kick.values = presetSettings (6);
    kick.values[sp::fundamental] = 47.5f;
    kick.values[sp::clickLevel] = 0.4f;
    kick.presetClick = { 0.5f, 1200.0f, 0.5f, 0.5f, 1.0f, 30.0f, 0.0f };
    return kick;
}

Kick wavKick()
{
    Kick kick = synthesisedKick();
    kick.name = "Sampled";
    kick.sample = sineWave (55.0f, 9000, 48000.0f);
    kick.values[sp::wavDuration] = 160.0f;
    kick.values[sp::duration] = 900.0f; // a WAV kick lasts its WAV duration instead
    return kick;
}

/** Values a hand edit left: off the grid, beyond the range, a switch half on, none. */
Kick handEditedKick()
{
    Kick kick = synthesisedKick();
    kick.name = "Edited";
    kick.values[sp::fundamental] = 51.000371f;
    kick.values[sp::drive] = 1.0e6f;
    kick.values[sp::muteGrit] = 0.7f;
    kick.values[sp::clickLevel] = std::numeric_limits<float>::quiet_NaN();
    kick.values[sp::duration] = std::numeric_limits<float>::infinity();
    return kick;
}

/** Sources holding kicks other than the auditioned one: factory presets, and a WAV in B. */
void fillSources (Processor& p)
{
    for (int source = 0; source < numSources; ++source)
        p.model.loadSource (source, 11 - source);

    p.model.loadWav (1, vurutest::makeWave (0.3f, 2400));
    vurutest::setParameter (p, ParameterIds::global (gp::keyTracking), 1.0f);
    p.parameters.copyState();
    p.undoManager.clearUndoHistory();
}

std::vector<float> render (Processor& p, int numSamples)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 300);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += buffer.getNumSamples())
    {
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    }

    return out;
}

/** Plays a MIDI note and lets every voice fall silent. */
void playNote (Processor& p, int note)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    midi.clear();
    midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    p.processBlock (buffer, midi);
}

struct Untouched
{
    juce::String tree;
    std::vector<float> parameters;
    std::array<WaveSamplePtr, numSources> samples;
};

Untouched untouched (Processor& p)
{
    Untouched u{ p.parameters.copyState().toXmlString(), vurutest::allParameterValues (p), {} };

    for (int source = 0; source < numSources; ++source)
        u.samples[(size_t) source] = p.loadSourceSample (source);

    return u;
}
} // namespace

TEST (KickAudition, PlaysSampleForSampleWhatPreviewingTheKickLoadedIntoASourcePlays)
{
    const Case cases[] = {
        { "a synthesised kick, as C", 2, 48000.0, -1, synthesisedKick() },
        { "a WAV kick at another rate than the host's, as A", 0, 44100.0, -1, wavKick() },
        { "a WAV kick after a MIDI note, as D", 3, 96000.0, 43, wavKick() },
        { "a hand-edited kick after a MIDI note, as B", 1, 48000.0, 31, handEditedKick() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Processor audition, reference;

        for (auto* p : { &audition, &reference })
        {
            p->prepareToPlay (c.hostRateHz, 300);
            fillSources (*p);

            if (c.lastNote >= 0)
                playNote (*p, c.lastNote);
        }

        reference.model.loadKick (c.source, c.kick);
        reference.postPreview (Processor::previewSource + c.source);
        const auto expected = render (reference, (int) (c.hostRateHz * 1.2));

        const auto before = untouched (audition);
        audition.postKickAudition (c.kick);
        const auto played = render (audition, (int) (c.hostRateHz * 1.2));

        ASSERT_EQ (played.size(), expected.size());
        EXPECT_GT (*std::max_element (expected.begin(), expected.end()), 0.05f) << "the kick sounds";
        int firstDifference = -1;

        for (size_t k = 0; k < played.size() && firstDifference < 0; ++k)
            if (played[k] != expected[k])
                firstDifference = (int) k;

        EXPECT_EQ (firstDifference, -1) << "played " << played[(size_t) std::max (0, firstDifference)] << ", expected "
                                        << expected[(size_t) std::max (0, firstDifference)];

        const auto after = untouched (audition);
        EXPECT_EQ (after.tree, before.tree) << "no parameter, name or preset click changes";
        EXPECT_EQ (after.parameters, before.parameters);
        EXPECT_EQ (after.samples, before.samples) << "the sources keep their WAVs";
        EXPECT_FALSE (audition.undoManager.canUndo());
        EXPECT_EQ (audition.undoManager.getNumActionsInCurrentTransaction(), 0);
    }
}

TEST (KickAudition, TheKickPostedLastPlaysAndItsHeldValuesAreWhatALoadLeaves)
{
    Processor processor;
    processor.prepareToPlay (48000.0, 300);

    // Held values: exactly what a source reads after loading the kick.
    for (const auto& kick : { synthesisedKick(), wavKick(), handEditedKick() })
    {
        SCOPED_TRACE (kick.name);
        processor.model.loadKick (2, kick);
        processor.parameters.copyState();
        const auto held = processor.model.heldValues (kick.values);

        for (int i = 0; i < numSourceParameters; ++i)
            EXPECT_EQ (held[(size_t) i], processor.model.getParameterValue (ParameterIds::source (2, i))) << "index " << i;
    }

    // Nothing posted yet: a stray request plays nothing.
    Processor fresh;
    fresh.prepareToPlay (48000.0, 300);
    fresh.postPreview (Processor::previewKick);
    const auto silent = render (fresh, 4800);
    EXPECT_EQ (*std::max_element (silent.begin(), silent.end()), 0.0f);

    // Two kicks posted before a block: the block plays the second, once.
    Processor reference;
    reference.prepareToPlay (48000.0, 300);
    reference.postKickAudition (wavKick());
    const auto wavAlone = render (reference, 12000);

    processor.postKickAudition (synthesisedKick());
    processor.postKickAudition (wavKick());
    EXPECT_EQ (processor.loadSourceSample (SourceSamples::auditionSlot)->samples, wavKick().sample->samples);
    EXPECT_EQ (render (processor, 12000), wavAlone);

    // A synthesised kick after a WAV one clears the audition's WAV.
    processor.postKickAudition (synthesisedKick());
    EXPECT_EQ (processor.loadSourceSample (SourceSamples::auditionSlot), nullptr);
}

TEST (KickAudition, AnAuditionedWavStaysWhileAVoicePlaysItAndGoesAfterwards)
{
    Processor processor;
    processor.prepareToPlay (48000.0, 300);

    std::weak_ptr<const WaveSample> first;
    {
        auto kick = wavKick();
        first = kick.sample;
        processor.postKickAudition (kick);
    }

    render (processor, 600); // a voice now plays the first WAV
    processor.postKickAudition (synthesisedKick());
    EXPECT_EQ (processor.loadSourceSample (SourceSamples::auditionSlot), nullptr);
    EXPECT_FALSE (first.expired()) << "the voice still plays it";

    // Every voice starts another note and lets go of it; the next post releases it.
    juce::AudioBuffer<float> buffer (2, 300);
    juce::MidiBuffer midi;

    for (int v = 0; v < Processor::numVoices; ++v)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
    }

    EXPECT_FALSE (first.expired()) << "released on the message thread only, at the next install";
    processor.postKickAudition (synthesisedKick());
    EXPECT_TRUE (first.expired());
}
