/*
 * Drives a prepared Processor through audio blocks with timed MIDI and inspects the output samples
 * and, through KickPlayerProbe, the voices. The PreparedProcessor fixture, used here as Playback,
 * supplies run, which renders a number of samples with the given events and returns the output. It
 * also supplies helpers such as noteOn, controller and soundingVoices. Notes take voices from a
 * pool of twelve in rotation, and tests call prepareToPlay between cases to reset the rotation,
 * the last note and all voices. Later tests cover preview requests, tail length, the capture
 * buffer shared with the editor and the lifetime of installed WAV samples.
 */
#include "ProcessorTestSupport.h"

using namespace ombrel;
using namespace vurutest;

using Playback = PreparedProcessor;

TEST (ProcessorIdentity, NameBusesAndMidi)
{
    Processor p;
    EXPECT_EQ (p.getName(), "Ombrel Vuru");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    struct Case
    {
        juce::AudioChannelSet set;
        bool accepted;
    };

    for (const auto& c : { Case { juce::AudioChannelSet::stereo(), true }, Case { juce::AudioChannelSet::mono(), true },
                           Case { juce::AudioChannelSet::create5point1(), false }, Case { juce::AudioChannelSet::disabled(), false } })
    {
        // The layout has an output bus only, matching the zero input buses above.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.set.getDescription();
    }
}

TEST_F (Playback, NotesTakeVoicesInStrictRotation)
{
    // Two notes at one position take two voices; the 13th kick reuses voice 0.
    run (64, { noteOn (10, 36), noteOn (10, 40) });
    // Both notes at sample 10 start voices 0 and 1, leaving the rotation at 2.
    EXPECT_EQ (KickPlayerProbe::nextVoice (processor), 2u);
    EXPECT_EQ (soundingVoices(), 2);

    std::vector<std::pair<int, juce::MidiMessage>> notes;
    // Eleven more notes take voices 2 to 11 and then 0. The rotation ends at 13 mod 12 = 1, and
    // all twelve voices sound.
    for (int i = 0; i < 11; ++i)
        notes.push_back (noteOn (i, 36 + i));
    run (64, notes);

    EXPECT_EQ (KickPlayerProbe::nextVoice (processor), 1u);
    EXPECT_EQ (soundingVoices(), 12);
    // Voice 0 was restarted by the 13th note (note 46): its pitch factor is that note's.
    EXPECT_NEAR (KickPlayerProbe::voice (processor, 0).pitchFactor, std::exp2 (10.0f / 12.0f), 1e-6f);
}

TEST_F (Playback, VelocityZeroAndNoteOffsAreIgnored)
{
    // A note-on with velocity 0 takes no voice and the note-off at sample 5 changes nothing, so
    // all 2048 samples stay exactly zero.
    const auto out = run (2048, { noteOn (0, 36, 0), { 5, juce::MidiMessage::noteOff (1, 36) } });
    EXPECT_EQ (KickPlayerProbe::nextVoice (processor), 0u);
    EXPECT_EQ (soundingVoices(), 0);
    for (float v : out)
        ASSERT_EQ (v, 0.0f);
}

TEST_F (Playback, NotesStartAtTheirExactSample)
{
    const auto out = run (1024, { noteOn (700, 36) });

    for (int j = 0; j <= 700; ++j) // the note's first sample is the start of its fade-in
        ASSERT_EQ (out[(size_t) j], 0.0f) << j;

    // Sample 701 is the first non-zero one, and the note is recorded as the last note.
    EXPECT_NE (out[701], 0.0f);
    EXPECT_EQ (processor.getLastNote(), 36);
}

TEST_F (Playback, AllSoundOffAndAllNotesOffSilenceEveryVoice)
{
    // Controllers 120 and 123 (All Sound Off and All Notes Off in MIDI) at sample 1000 cut both
    // kicks together. Sample 999 still sounds, and sample 1000 onward is silent.
    for (int cc : { 120, 123 })
    {
        // Each round is prepared again so that it starts from voice 0 with no voices sounding.
        processor.prepareToPlay (sampleRate, 512);
        const auto out = run (2048, { noteOn (0, 36), noteOn (0, 48), controller (1000, cc) });

        EXPECT_NE (out[999], 0.0f);
        for (size_t j = 1000; j < out.size(); ++j)
            ASSERT_EQ (out[j], 0.0f) << "cc " << cc << " at " << j;

        EXPECT_EQ (KickPlayerProbe::nextVoice (processor), 2u); // the rotation goes on
        EXPECT_EQ (processor.getLastNote(), 48);
    }

    // Other controllers do nothing.
    processor.prepareToPlay (sampleRate, 512);
    // Controller 7 at the same point leaves the kick sounding at sample 1500.
    const auto out = run (2048, { noteOn (0, 36), controller (1000, 7) });
    EXPECT_NE (out[1500], 0.0f);
}

TEST_F (Playback, KeyTrackingVelocityAndJitterAreFixedAtNoteStart)
{
    struct Case
    {
        float keyTracking, velocity, jitter;
        int note, midiVelocity;
        float pitchFactor, velocityGain;
    };

    // With key tracking at 1, pitchFactor follows the note relative to 36: 48 gives 2 and 24 gives
    // 0.5. With g6 at 0 the factor stays 1. With g7 at 1, velocityGain is velocity / 127, and with
    // g7 at 0 it stays 1.
    const Case cases[] = {
        { 1.0f, 1.0f, 0.0f, 48, 127, 2.0f, 1.0f },
        { 1.0f, 1.0f, 0.0f, 24, 1, 0.5f, 1.0f / 127.0f },
        { 0.0f, 0.0f, 0.0f, 48, 1, 1.0f, 1.0f },
        { 0.0f, 1.0f, 0.0f, 60, 64, 1.0f, 64.0f / 127.0f },
    };

    for (const auto& c : cases)
    {
        setParameter (processor, "g6", c.keyTracking);
        setParameter (processor, "g7", c.velocity);
        setParameter (processor, "g9", c.jitter);
        // Preparing again makes voice 0 take the case's note.
        processor.prepareToPlay (sampleRate, 512);
        run (16, { noteOn (0, c.note, c.midiVelocity) });

        EXPECT_FLOAT_EQ (KickPlayerProbe::voice (processor, 0).pitchFactor, c.pitchFactor) << c.note;
        EXPECT_FLOAT_EQ (KickPlayerProbe::voice (processor, 0).velocityGain, c.velocityGain) << c.midiVelocity;
    }

    // Jitter of 15 % spreads notes within ±15 % of the tracked pitch.
    setParameter (processor, "g9", 15.0f);
    setParameter (processor, "g6", 1.0f);
    processor.prepareToPlay (sampleRate, 512);
    float lowest = 10.0f, highest = 0.0f;

    for (int round = 0; round < 40; ++round)
    {
        run (4, { noteOn (0, 36) });
        // The voice just started is the one before the rotation's next voice, (next + 11) mod 12.
        const float f = KickPlayerProbe::voice (processor, (int) ((KickPlayerProbe::nextVoice (processor) + 11) % 12)).pitchFactor;
        lowest = std::min (lowest, f);
        highest = std::max (highest, f);
    }

    EXPECT_GE (lowest, 0.85f);
    EXPECT_LE (highest, 1.15f);
    EXPECT_GT (highest - lowest, 0.05f); // 40 draws are not all alike
}

TEST_F (Playback, NotesPlayTheSourcesOfTheLayout)
{
    struct Case
    {
        float fourSources, pair;
        int count;
        float firstFundamental;
    };

    // The four-source layout starts all four sources. The two-source layout plays A/B, or with
    // morphPair at 1 C/D, whose first source C has fundamental 38 instead of A's 51.
    for (const auto& c : { Case { 1.0f, 0.0f, 4, 51.0f }, Case { 0.0f, 0.0f, 2, 51.0f }, Case { 0.0f, 1.0f, 2, 38.0f } })
    {
        setParameter (processor, "fourSourceMorph", c.fourSources);
        setParameter (processor, "morphPair", c.pair);
        processor.prepareToPlay (sampleRate, 512);
        run (8, { noteOn (0, 36) });
        EXPECT_EQ (KickPlayerProbe::voice (processor, 0).sourceCount, c.count);
        EXPECT_EQ (KickPlayerProbe::voice (processor, 0).settings[0][sp::fundamental], c.firstFundamental);
    }
}

TEST_F (Playback, AWavSourcePlaysForItsWavDuration)
{
    // a72 is A's WAV duration. With a WAV installed, A's duration becomes 120 ms, while B has no
    // WAV and keeps its own 250 ms.
    setParameter (processor, "a72", 120.0f);
    processor.installSourceSample (0, makeWave (0.5f, 48000));
    run (8, { noteOn (0, 36) });

    EXPECT_FLOAT_EQ (KickPlayerProbe::voice (processor, 0).settings[0][sp::duration], 120.0f);
    EXPECT_NE (KickPlayerProbe::voice (processor, 0).states[0].sample, nullptr);
    EXPECT_EQ (KickPlayerProbe::voice (processor, 0).states[1].sample, nullptr);
    EXPECT_FLOAT_EQ (KickPlayerProbe::voice (processor, 0).settings[1][sp::duration], 250.0f);
}

TEST_F (Playback, PreviewCodesPickTheirSourcesAndNotes)
{
    setParameter (processor, "fourSourceMorph", 0.0f);
    setParameter (processor, "morphPair", 1.0f); // pair C/D
    setParameter (processor, "b35", 1.0f);       // B's click muted
    processor.installSourceSample (1, makeWave (0.25f, 4800));

    struct Case
    {
        int code, note;
        float expectedFundamental, expectedPitchFactor;
        bool hasSample, muteClick, muteGrit, bodySilenced;
    };

    // Codes 2 and 4 play B or D alone at the last note. Code 16 + n plays preset n at note 36, and
    // codes 9 and 13 play only B's click or grit at note 36. Isolating click or grit zeroes the
    // entry at amplitudeEnvelope + 2, and the B cases keep B's WAV, while the preset preview has
    // none.
    const Case cases[] = {
        { 2, 0, 59.0f, 2.0f, true, true, false, false },   // source B alone at the last note (48)
        { 17, 0, 59.0f, 1.0f, false, false, false, false }, // factory preset 1 at note 36, no WAV
        { 9, 0, 59.0f, 1.0f, true, false, true, true },     // B's click alone, its own mute overridden
        { 13, 0, 59.0f, 1.0f, true, true, false, true },    // B's grit alone
        { 4, 0, 56.0f, 2.0f, false, false, false, false },  // source D
    };

    // Note 48 becomes the last note that source previews play at, giving a pitch factor of 2.
    run (8, { noteOn (0, 48) });

    for (const auto& c : cases)
    {
        processor.postPreview (c.code);
        // This is the voice the preview will take, read after posting the request but before the
        // block that plays it.
        const auto before = KickPlayerProbe::nextVoice (processor);
        run (8);
        const auto& v = KickPlayerProbe::voice (processor, (int) before);

        EXPECT_EQ (v.sourceCount, 1) << c.code;
        EXPECT_EQ (v.settings[0][sp::fundamental], c.expectedFundamental) << c.code;
        EXPECT_FLOAT_EQ (v.pitchFactor, c.expectedPitchFactor) << c.code;
        EXPECT_FLOAT_EQ (v.velocityGain, 1.0f) << c.code;
        EXPECT_EQ (v.states[0].sample != nullptr, c.hasSample) << c.code;
        EXPECT_EQ (v.settings[0][sp::muteClick], c.muteClick ? 1.0f : 0.0f) << c.code;
        EXPECT_EQ (v.settings[0][sp::muteGrit], c.muteGrit ? 1.0f : 0.0f) << c.code;
        EXPECT_EQ (v.settings[0][sp::amplitudeEnvelope + 2], c.bodySilenced ? 0.0f : 1.0f) << c.code;
    }

    // Preset preview settings are the preset's full row.
    processor.postPreview (16 + 7);
    const auto before = KickPlayerProbe::nextVoice (processor);
    run (8);
    for (int i = 0; i < numSourceParameters; ++i)
        EXPECT_EQ (KickPlayerProbe::voice (processor, (int) before).settings[0][(size_t) i], defaultParameterValue (7, i)) << i;

    // Only the latest request before a block plays; the mix preview follows the layout.
    processor.postPreview (3);
    // Code 3 is replaced by 0 before any block runs, so one voice starts. In the C/D layout that
    // voice carries two sources, with C first at 38 Hz.
    processor.postPreview (0);
    const auto mixVoice = KickPlayerProbe::nextVoice (processor);
    run (8);
    EXPECT_EQ (KickPlayerProbe::nextVoice (processor), (mixVoice + 1) % 12);
    EXPECT_EQ (KickPlayerProbe::voice (processor, (int) mixVoice).sourceCount, 2);
    EXPECT_EQ (KickPlayerProbe::voice (processor, (int) mixVoice).settings[0][sp::fundamental], 38.0f);
}

TEST_F (Playback, LastNoteIs36AfterPrepare)
{
    run (8, { noteOn (0, 50) });
    processor.prepareToPlay (sampleRate, 512);
    EXPECT_EQ (processor.getLastNote(), 36);
    EXPECT_EQ (KickPlayerProbe::nextVoice (processor), 0u);
    EXPECT_EQ (soundingVoices(), 0);
}

TEST_F (Playback, OutputStaysWithinFullScaleWhenKicksPileUp)
{
    setParameter (processor, "g8", 1.5f);
    std::vector<std::pair<int, juce::MidiMessage>> notes;
    // Thirteen notes three samples apart, at g8 of 1.5, overlap, and the thirteenth restarts voice
    // 0.
    for (int i = 0; i < 13; ++i)
        notes.push_back (noteOn (i * 3, 36));

    const auto out = run (48000, notes);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max (peak, std::abs (v));

    EXPECT_LE (peak, 1.0f);
    EXPECT_EQ (peak, 1.0f); // twelve loud kicks together do clip
}

TEST_F (Playback, MonoOutputCarriesTheSameSignal)
{
    const auto stereo = run (4096, { noteOn (0, 36) }, 256, 2);
    processor.prepareToPlay (sampleRate, 256);
    // Jitter is held at 0 for the mono render.
    setParameter (processor, "g9", 0.0f);
    const auto mono = run (4096, { noteOn (0, 36) }, 256, 1);
    EXPECT_EQ (stereo, mono);
}

TEST_F (Playback, TailCoversTheLongestSource)
{
    // The default tail is 2 s, and a grit time of 2000 ms in b33 keeps it at 2 s.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0);

    setParameter (processor, "b33", 2000.0f); // grit may reach 2 s, not beyond
    EXPECT_NEAR (processor.getTailLengthSeconds(), 2.0, 1e-6);

    // c72 counts only once C holds a WAV, and then the tail follows its 5000 ms.
    setParameter (processor, "c72", 5000.0f);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0); // no WAV in C yet
    processor.installSourceSample (2, makeWave (0.1f, 100));
    EXPECT_NEAR (processor.getTailLengthSeconds(), 5.0, 1e-6);
}

TEST_F (Playback, CaptureHandsOverFullBlocksOnlyWhileEnabled)
{
    auto& capture = processor.getCaptureBuffer();
    std::array<float, CaptureBuffer::size> copy {};
    float rate = 0.0f;

    run (5000, { noteOn (0, 36) });
    // Capture is off by default, so a 5000-sample run hands nothing over.
    EXPECT_FALSE (capture.takeIfReady (copy, rate));

    capture.enabled = true;
    // The rate handed back is the one given to prepareToPlay, and the block equals the first
    // CaptureBuffer::size output samples.
    processor.prepareToPlay (96000.0, 512);
    const auto out = run (4096, { noteOn (0, 36) });
    ASSERT_TRUE (capture.takeIfReady (copy, rate));
    EXPECT_EQ (rate, 96000.0f);
    EXPECT_TRUE (std::equal (copy.begin(), copy.end(), out.begin()));
    EXPECT_FALSE (capture.takeIfReady (copy, rate)); // cleared by the take
}

TEST_F (Playback, TheEditorsCaptureSwitchTouchesOnlyTheFlags)
{
    // The write position belongs to the audio thread: switching capture on or off from
    // the editor must not write it, and starting discards a block an earlier editor
    // left ready.
    auto& capture = processor.getCaptureBuffer();
    std::array<float, CaptureBuffer::size> copy {};
    float rate = 0.0f;

    capture.setCapturing (true);
    run (CaptureBuffer::size + 100, { noteOn (0, 36) }); // a block is ready, the next one is 100 samples in
    ASSERT_TRUE (capture.ready.load());
    // Clearing ready by hand lets the next 100 samples advance writePos with no take in between.
    capture.ready = false;
    run (100);
    const int position = capture.writePos;
    ASSERT_GT (position, 0);

    capture.ready = true; // a stale block
    capture.setCapturing (false);
    // Switching off leaves writePos untouched and hides the stale block from takeIfReady.
    EXPECT_EQ (capture.writePos, position);
    EXPECT_FALSE (capture.enabled.load());
    EXPECT_FALSE (capture.takeIfReady (copy, rate));

    capture.ready = true;
    capture.setCapturing (true);
    EXPECT_EQ (capture.writePos, position);
    EXPECT_TRUE (capture.enabled.load());
    EXPECT_FALSE (capture.takeIfReady (copy, rate)); // the stale block is gone

    // With capture off, the audio thread starts its next fill from the beginning.
    capture.setCapturing (false);
    run (10);
    EXPECT_EQ (capture.writePos, 0);
}

TEST_F (Playback, RetainedSamplesAreReleasedOnlyOnceNoVoiceHoldsThem)
{
    std::weak_ptr<const WaveSample> watch;
    {
        auto first = makeWave (0.3f, 48000);
        watch = first;
        // Once the scope closes, the processor holds the only strong reference, and watch observes
        // it without keeping it alive.
        processor.installSourceSample (0, std::move (first));
    }

    run (8, { noteOn (0, 36) }); // a voice now holds the sample too

    // The replaced sample stays in the retained list while a voice still plays it.
    processor.installSourceSample (0, makeWave (0.2f, 10));
    EXPECT_EQ (processor.loadSourceSample (0)->samples.size(), 10u);
    EXPECT_EQ (watch.use_count(), 2); // the retained list and the voice

    processor.prepareToPlay (sampleRate, 512); // the voice lets go, on the audio side
    EXPECT_EQ (watch.use_count(), 1);          // so the last reference is still ours
    // With no voice holding the old sample, installing null releases it from the retained list.
    processor.installSourceSample (0, nullptr);
    EXPECT_TRUE (watch.expired());
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
}
