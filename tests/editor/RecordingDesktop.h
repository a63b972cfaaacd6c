#pragma once

#include "editor/window/DesktopServices.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <vector>

namespace vurutest
{
/** Desktop services that record what the editor and its windows ask for:
    choosers wait for the test to answer them, warnings, drags and folders shown
    are only written down. The one stand-in for every editor test (a second class
    of this name in another test file would break the one-definition rule).
*/
struct RecordingDesktop : ombrel::editor::window::DesktopServices
{
    struct Chooser
    {
        ombrel::editor::window::ChooserRequest request;
        juce::Component* owner = nullptr;
        std::function<void (const juce::File&)> onChosen;
    };

    struct Warning
    {
        juce::String title, message;
    };

    std::vector<ombrel::editor::window::ChooserRequest> requests;
    std::vector<Chooser> choosers;
    std::function<void (const juce::File&)> pendingChoice;
    struct Question
    {
        juce::String title, message, yesText, noText;
    };

    struct Form
    {
        juce::String title, message;
        std::vector<ombrel::editor::window::FormField> fields;
        juce::String okText;
        juce::Component* owner = nullptr;
    };

    std::vector<Form> forms;
    std::function<void (std::optional<juce::StringArray>)> pendingForm;
    std::vector<Warning> warnings;
    std::vector<Question> questions;
    std::function<void (bool)> pendingAnswer;
    std::vector<juce::File> drags;
    std::vector<juce::Component*> dragSources;
    juce::Array<juce::File> revealed;
    bool dragSucceeds = true;

    void chooseFile (ombrel::editor::window::ChooserSlot&, juce::Component& owner,
                     const ombrel::editor::window::ChooserRequest& request,
                     std::function<void (const juce::File&)> onChosen) override
    {
        requests.push_back (request);
        choosers.push_back ({ request, &owner, onChosen });
        pendingChoice = std::move (onChosen);
    }

    void showWarning (juce::Component*, const juce::String& title, const juce::String& message) override
    {
        warnings.push_back ({ title, message });
    }

    void askQuestion (juce::Component*, const juce::String& title, const juce::String& message, const juce::String& yesText,
                      const juce::String& noText, std::function<void (bool)> onAnswer) override
    {
        questions.push_back ({ title, message, yesText, noText });
        pendingAnswer = std::move (onAnswer);
    }

    /** Answers the open question: true for its first button. */
    void answerQuestion (bool yes)
    {
        ASSERT_TRUE (pendingAnswer != nullptr) << "no question is open";
        auto callback = std::move (pendingAnswer);
        pendingAnswer = nullptr;
        callback (yes);
    }

    void askForm (juce::Component& owner, const juce::String& title, const juce::String& message,
                  const std::vector<ombrel::editor::window::FormField>& fields, const juce::String& okText,
                  std::function<void (std::optional<juce::StringArray>)> onDone) override
    {
        forms.push_back ({ title, message, fields, okText, &owner });
        pendingForm = std::move (onDone);
    }

    /** Fills in and confirms the open form (nothing: a cancel). */
    void answerForm (std::optional<juce::StringArray> texts)
    {
        ASSERT_TRUE (pendingForm != nullptr) << "no form is open";
        auto callback = std::move (pendingForm);
        pendingForm = nullptr;
        callback (std::move (texts));
    }

    bool dragFileOut (juce::Component& source, const juce::File& file) override
    {
        drags.push_back (file);
        dragSources.push_back (&source);
        return dragSucceeds;
    }

    void revealFolder (const juce::File& folder) override { revealed.add (folder); }

    /** Answers the open chooser (a default File is a cancel). */
    void answer (const juce::File& file)
    {
        ASSERT_TRUE (pendingChoice != nullptr) << "no chooser is open";
        auto callback = std::move (pendingChoice);
        pendingChoice = nullptr;
        callback (file);
    }

    ombrel::editor::window::ScopedDesktopServices scope{ *this };
};

/** Writes a mono 16-bit WAV of `frames` frames of a constant value. */
inline void writeTestWav (const juce::File& file, int frames, double rate = 48000.0, float value = 0.5f)
{
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();

    juce::AudioBuffer<float> buffer (1, frames);
    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, value);

    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

/** What `soxi` reports about a WAV: rate, channels, bits and frames. */
struct SoxInfo
{
    int rate = 0, channels = 0, bits = 0;
    juce::int64 frames = 0;
};

inline juce::String runSoxi (const juce::String& option, const juce::File& file)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray{ "soxi", option, file.getFullPathName() }))
        return {};
    auto text = process.readAllProcessOutput().trim();
    process.waitForProcessToFinish (10000);
    return text;
}

inline SoxInfo soxInfo (const juce::File& file)
{
    SoxInfo info;
    info.rate = runSoxi ("-r", file).getIntValue();
    info.channels = runSoxi ("-c", file).getIntValue();
    info.bits = runSoxi ("-b", file).getIntValue();
    info.frames = runSoxi ("-s", file).getLargeIntValue();
    return info;
}
} // namespace vurutest
