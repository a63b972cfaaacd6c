#pragma once

#include "editor/window/DesktopServices.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** The chaos run's desktop: file choosers answered at random, a moment later, with a
    cancel, a new file, a damaged file, a short WAV or a setup file written earlier;
    questions and the kick forms answered at random too; warnings, drags and folders
    only counted.
*/
namespace chaos
{
class ChaosDesktop : public ombrel::editor::window::DesktopServices
{
public:
    ChaosDesktop (const juce::File& folderToUse, juce::int64 seed) : folder (folderToUse), random (seed)
    {
        folder.createDirectory();
        writeWav (folder.getChildFile ("short.wav"));
        folder.getChildFile ("damaged.wav").replaceWithData ("RIFF\x10\0\0\0WAVEfmt \x7f\0\0\0", 20);
        folder.getChildFile ("damaged.ombrelkick").replaceWithText ("<OmbrelVuru><PARAM id=\"a0\" value=\"nan\"/><PARAM");
    }

    void chooseFile (ombrel::editor::window::ChooserSlot&, juce::Component& owner, const ombrel::editor::window::ChooserRequest&,
                     std::function<void (const juce::File&)> onChosen) override
    {
        ++choosers;
        const auto answer = pickFile();
        juce::Component::SafePointer<juce::Component> safeOwner (&owner);

        // A chooser answers later, from the message loop, as a native one does.
        juce::MessageManager::callAsync (
            [safeOwner, answer, onChosen = std::move (onChosen)]
            {
                if (safeOwner != nullptr)
                    onChosen (answer);
            });
    }

    void showWarning (juce::Component*, const juce::String&, const juce::String&) override { ++warnings; }

    /** Questions are answered at random, a moment later, while the owner lives. */
    void askQuestion (juce::Component* owner, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      std::function<void (bool)> onAnswer) override
    {
        ++questions;
        const bool answer = random.nextBool();
        juce::Component::SafePointer<juce::Component> safeOwner (owner);
        juce::MessageManager::callAsync (
            [safeOwner, answer, onAnswer = std::move (onAnswer)]
            {
                if (safeOwner != nullptr)
                    onAnswer (answer);
            });
    }

    /** Forms are cancelled or filled in with a usable, a taken or an unusable name. */
    void askForm (juce::Component& owner, const juce::String&, const juce::String&,
                  const std::vector<ombrel::editor::window::FormField>& fields, const juce::String&,
                  std::function<void (std::optional<juce::StringArray>)> onDone) override
    {
        ++forms;
        std::optional<juce::StringArray> answer;

        if (random.nextInt (4) != 0)
        {
            static const char* const names[] = { "Chaos", "chaos ", "Chaos 2", "   ", "CON", "a/b:c?", "..." };
            answer = juce::StringArray();

            for (size_t i = 0; i < fields.size(); ++i)
                answer->add (i == 0 ? names[random.nextInt ((int) std::size (names))] : "Punch");
        }

        juce::Component::SafePointer<juce::Component> safeOwner (&owner);
        juce::MessageManager::callAsync (
            [safeOwner, answer, onDone = std::move (onDone)]
            {
                if (safeOwner != nullptr)
                    onDone (answer);
            });
    }

    bool dragFileOut (juce::Component&, const juce::File&) override
    {
        ++drags;
        return random.nextBool();
    }

    void revealFolder (const juce::File&) override {}

    /** A file to drop on the editor or to answer a chooser with. */
    juce::File pickFile()
    {
        switch (random.nextInt (6))
        {
            case 0: return {};
            case 1: return folder.getChildFile ("short.wav");
            case 2: return folder.getChildFile ("damaged.wav");
            case 3: return folder.getChildFile ("damaged.ombrelkick");
            case 4: return folder.getChildFile ("missing folder").getChildFile ("x.wav");
            default:
                return folder.getChildFile ("saved" + juce::String (random.nextInt (3))
                                            + (random.nextBool() ? ".wav" : ".ombrelkick"));
        }
    }

    int choosers = 0, warnings = 0, drags = 0, questions = 0, forms = 0;

private:
    static void writeWav (const juce::File& file)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));

        if (writer == nullptr)
            return;

        stream.release();
        juce::AudioBuffer<float> wave (1, 4410);

        for (int i = 0; i < wave.getNumSamples(); ++i)
            wave.setSample (0, i, 0.8f * std::sin ((float) i * 0.05f) * (1.0f - (float) i / 4410.0f));

        writer->writeFromAudioSampleBuffer (wave, 0, wave.getNumSamples());
    }

    juce::File folder;
    juce::Random random;
    ombrel::editor::window::ScopedDesktopServices scope{ *this };
};
} // namespace chaos
