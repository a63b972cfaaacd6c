#include "KickModel.h"

#include "common/OutsideText.h"
#include "engine/SourceRender.h"
#include "plugin/DiscreteParameters.h"
#include "plugin/SampleChange.h"
#include "presets/FactoryPresets.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace ombrel;

namespace
{
juce::Identifier presetProperty (int source)
{
    return "preset" + sourceLetter (source);
}

/** The state root's record of the user kick in a source: its name, and its preset
    click as seven numbers. Older readers keep them and ignore them.
*/
juce::Identifier kickNameProperty (int source)
{
    return "kick" + sourceLetter (source);
}

juce::Identifier presetClickProperty (int source)
{
    return "presetClick" + sourceLetter (source);
}

juce::String presetClickText (const std::array<float, presetClickIndices.size()>& values)
{
    juce::StringArray numbers;

    for (const auto v : values)
        numbers.add (exactNumberText (v));

    return numbers.joinIntoString (" ");
}

/** The seven values of a preset click record; nothing unless it holds exactly seven numbers. */
std::optional<std::array<float, presetClickIndices.size()>> presetClickFromText (const juce::String& text)
{
    const auto numbers = juce::StringArray::fromTokens (text, " ", "");

    if (numbers.size() != (int) presetClickIndices.size())
        return std::nullopt;

    std::array<float, presetClickIndices.size()> values{};

    for (size_t k = 0; k < values.size(); ++k)
    {
        if (numbers[(int) k].isEmpty())
            return std::nullopt;

        values[k] = restoredSourceValue (presetClickIndices[k], numberFromOutsideText (numbers[(int) k]));
    }

    return values;
}
} // namespace

KickModel::KickModel (juce::AudioProcessor& processor) :
    parameters (processor, nullptr, stateType, createParameterLayout()), audioProcessor (processor),
    history (undoManager, processor.getParameters())
{
    parameters.state.addListener (this);
}

KickModel::~KickModel()
{
    stopTimer();
    parameters.state.removeListener (this);
}

//==============================================================================
SourceSettings KickModel::currentSourceSettings (int source) const noexcept
{
    SourceSettings settings;
    reader.readSource (source, settings);

    // A WAV source lasts as long as its WAV duration.
    if (samples.load (source) != nullptr)
        settings[sp::duration] = settings[sp::wavDuration];

    return settings;
}

double KickModel::tailLengthSeconds() const noexcept
{
    float longestMs = 2000.0f;

    for (int s = 0; s < numSources; ++s)
        longestMs = std::max (longestMs, sourceEnd (currentSourceSettings (s)));

    return longestMs / 1000.0;
}

void KickModel::flushParameters()
{
    history.fileOpenGestures();
    parameters.copyState();
}

void KickModel::beginNamedEdit (const juce::String& transactionName)
{
    flushParameters();
    undoManager.beginNewTransaction (transactionName);
}

void KickModel::setParameterValue (const juce::String& parameterId, float value)
{
    auto* param = parameters.getParameter (parameterId);
    jassert (param != nullptr);

    if (param == nullptr)
        return;

    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    param->endChangeGesture();
}

float KickModel::getParameterValue (const juce::String& parameterId) const
{
    const auto* raw = parameters.getRawParameterValue (parameterId);
    return raw != nullptr ? raw->load() : 0.0f;
}

std::unique_ptr<juce::SliderParameterAttachment> KickModel::attachControl (const juce::String& parameterId, juce::Slider& slider)
{
    auto* param = parameters.getParameter (parameterId);
    jassert (param != nullptr);
    return param != nullptr ? std::make_unique<juce::SliderParameterAttachment> (*param, slider, &undoManager) : nullptr;
}

std::unique_ptr<juce::ButtonParameterAttachment> KickModel::attachControl (const juce::String& parameterId, juce::Button& button)
{
    auto* param = parameters.getParameter (parameterId);
    jassert (param != nullptr);
    return param != nullptr ? std::make_unique<juce::ButtonParameterAttachment> (*param, button, &undoManager) : nullptr;
}

//==============================================================================
int KickModel::presetOfSource (int source) const
{
    const auto value = parameters.state.getProperty (presetProperty (source), source);
    return juce::jlimit (0, numFactoryPresets - 1, (int) value);
}

int KickModel::favouriteKicks() const
{
    return favouritesFromValue (parameters.state.getProperty (favouritesProperty, 0));
}

void KickModel::setFavouriteKicks (int mask)
{
    parameters.state.setProperty (favouritesProperty, favouritesFromValue (mask), nullptr);
}

void KickModel::setSourceValues (int source, const SourceSettings& values)
{
    for (int i = 0; i < numSourceParameters; ++i)
        setParameterValue (ParameterIds::source (source, i), values[(size_t) i]);
}

void KickModel::loadSource (int source, int preset)
{
    beginNamedEdit ("Load source");

    if (samples.load (source) != nullptr)
        undoManager.perform (new SampleChange (*this, source, nullptr));

    parameters.state.setProperty (presetProperty (source), preset, &undoManager);
    setUserKickRecord (source, {}, {});
    setSourceValues (source, presetSettings (preset));
}

void KickModel::restorePresetClick (int source)
{
    beginNamedEdit ("Restore preset click");
    const auto values = presetClickOfSource (source);

    for (size_t k = 0; k < values.size(); ++k)
        setParameterValue (ParameterIds::source (source, presetClickIndices[k]), values[k]);
}

std::array<float, presetClickIndices.size()> KickModel::presetClickOfSource (int source) const
{
    if (const auto recorded = presetClickFromText (parameters.state.getProperty (presetClickProperty (source)).toString()))
        return *recorded;

    std::array<float, presetClickIndices.size()> values{};
    const int preset = presetOfSource (source);

    for (size_t k = 0; k < values.size(); ++k)
        values[k] = defaultParameterValue (preset, presetClickIndices[k]);

    return values;
}

juce::String KickModel::kickNameOfSource (int source) const
{
    return parameters.state.getProperty (kickNameProperty (source)).toString();
}

Kick KickModel::kickOfSource (int source, const juce::String& name, const juce::String& style) const
{
    Kick kick;
    kick.name = name;
    kick.style = style;

    for (int i = 0; i < numSourceParameters; ++i)
        kick.values[(size_t) i] = getParameterValue (ParameterIds::source (source, i));

    kick.presetClick = presetClickOfSource (source);
    kick.sample = samples.load (source);
    return kick;
}

void KickModel::loadKick (int source, const Kick& kick)
{
    beginNamedEdit ("Load source");

    if (kick.sample != samples.load (source))
        undoManager.perform (new SampleChange (*this, source, kick.sample));

    auto values = kick.values;
    auto click = kick.presetClick;

    for (int i = 0; i < numSourceParameters; ++i)
        values[(size_t) i] = restoredSourceValue (i, values[(size_t) i]);

    for (size_t k = 0; k < click.size(); ++k)
        click[k] = restoredSourceValue (presetClickIndices[k], click[k]);

    setUserKickRecord (source, kick.name, presetClickText (click));
    setSourceValues (source, values);
    flushParameters();
}

SourceSettings KickModel::heldValues (const SourceSettings& kickValues) const
{
    SourceSettings held{};

    for (int i = 0; i < numSourceParameters; ++i)
    {
        // Every source's parameter i has the same range; A's stands for them all.
        const auto* param = parameters.getParameter (ParameterIds::source (0, i));
        const float value = restoredSourceValue (i, kickValues[(size_t) i]);

        if (param == nullptr)
        {
            held[(size_t) i] = value;
            continue;
        }

        // As setParameterValue stores it (setValue of the normalised value) and the
        // tree's raw value reads it back (the stored normalised value, denormalised).
        const float normalised = param->convertTo0to1 (value);
        float stored = param->convertTo0to1 (param->convertFrom0to1 (normalised));

        if (dynamic_cast<const ToggleParameter*> (param) != nullptr)
            stored = ToggleParameter::snapped (normalised, param->getDefaultValue() >= 0.5f);

        held[(size_t) i] = param->convertFrom0to1 (stored);
    }

    return held;
}

void KickModel::setUserKickRecord (int source, const juce::var& name, const juce::var& presetClick)
{
    auto set = [this] (const juce::Identifier& property, const juce::var& value)
    {
        if (value.isVoid())
        {
            if (parameters.state.hasProperty (property))
                parameters.state.removeProperty (property, &undoManager);
        }
        else
        {
            parameters.state.setProperty (property, value, &undoManager);
        }
    };

    set (kickNameProperty (source), name);
    set (presetClickProperty (source), presetClick);
}

void KickModel::resetSource (int source, WaveSamplePtr sample)
{
    if (sample == nullptr)
    {
        setSourceValues (source, presetSettings (presetOfSource (source)));
        return;
    }

    // A WAV plays its own sound: no click, grit or drive, the filter open, a high ceiling.
    SourceSettings values;

    for (int i = 0; i < numSourceParameters; ++i)
        values[(size_t) i] = sourceParameterInfo (i).defaultValue;

    values[sp::clickLevel] = 0.0f;
    values[sp::gritLevel] = 0.0f;
    values[sp::drive] = 0.0f;
    values[sp::lowPass] = 18000.0f;
    values[sp::clipCeiling] = 2.0f;
    values[sp::tailFade] = 1.0f;
    values[sp::wavDuration] = std::max (0.02f, (float) sample->samples.size() * 1000.0f / sample->sampleRate);
    setSourceValues (source, values);
}

void KickModel::loadWav (int source, WaveSamplePtr sample)
{
    beginNamedEdit ("Load WAV");
    undoManager.perform (new SampleChange (*this, source, sample));
    resetSource (source, sample);
    flushParameters();
}

//==============================================================================
StateDocument KickModel::currentDocument()
{
    StateDocument document;
    document.tree = parameters.copyState();

    for (int source = 0; source < numSources; ++source)
        document.samples[(size_t) source] = samples.load (source);

    return document;
}

void KickModel::applyDocument (const StateDocument& document)
{
    for (int source = 0; source < numSources; ++source)
        samples.install (source, document.samples[(size_t) source]);

    auto tree = document.tree.createCopy();

    // A value that is no number takes its parameter's default, written out so that the
    // next save holds it; an infinite one, or one beyond the float range, is limited to
    // the range end as the parameter limits any value outside its range.
    for (auto child : tree)
    {
        if (! child.hasProperty ("value"))
            continue;

        const auto* entry = findCatalogueEntry (child.getProperty ("id").toString().toStdString());

        if (entry == nullptr)
            continue;

        const double value = child.getProperty ("value");

        if (std::isnan (value))
            child.setProperty ("value", entry->info.defaultValue, nullptr);
        else if (std::abs (value) > (double) std::numeric_limits<float>::max())
            child.setProperty ("value", value > 0.0 ? entry->info.maximum : entry->info.minimum, nullptr);

        // The tree keeps the value its parameter will hold (on the grid, inside the
        // range, a whole item): the tree only writes back values that change later, so
        // an off-grid "-0.1749999" would otherwise be saved again as it came and read
        // back as -0.175 by the next instance.
        if (auto* param = parameters.getParameter (child.getProperty ("id").toString()))
        {
            const auto held = param->convertFrom0to1 (param->convertTo0to1 ((float) (double) child.getProperty ("value")));

            if ((double) held != (double) child.getProperty ("value"))
                child.setProperty ("value", held, nullptr);
        }
    }

    parameters.replaceState (tree);

    // The tree moves only the parameters whose real value it sees change; each one must
    // also end at the very normalised value the document stands for (a host reads that).
    for (const auto& child : tree)
    {
        auto* param = parameters.getParameter (child.getProperty ("id").toString());

        if (param == nullptr || ! child.hasProperty ("value"))
            continue;

        if (const float saved = param->convertTo0to1 ((float) child.getProperty ("value")); param->getValue() != saved)
            param->setValueNotifyingHost (saved);
    }
}

void KickModel::applyDocumentAsEdit (const StateDocument& document, const juce::String& transactionName)
{
    beginNamedEdit (transactionName);

    for (int source = 0; source < numSources; ++source)
    {
        const auto& sample = document.samples[(size_t) source];

        if (sample != nullptr || samples.load (source) != nullptr)
            undoManager.perform (new SampleChange (*this, source, sample));

        // The setup's sound comes with its own kick names: a source it gives no user
        // kick holds none after the load.
        const auto name = document.tree.getProperty (kickNameProperty (source));
        const auto click = document.tree.getProperty (presetClickProperty (source));
        setUserKickRecord (source, name.isVoid() ? juce::var() : juce::var (name.toString()),
                           click.isVoid() ? juce::var() : juce::var (click.toString()));
    }

    for (const auto& child : document.tree)
    {
        auto* param = parameters.getParameter (child.getProperty ("id").toString());

        // A PARAM without a value does not mention its parameter.
        if (param == nullptr || ! child.hasProperty ("value"))
            continue;

        const float value = (float) child.getProperty ("value");

        if (! std::isfinite (value))
            continue;

        const float snapped = param->getNormalisableRange().snapToLegalValue (value);
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (snapped));
        param->endChangeGesture();
    }

    stateChangedOutsideParameters();
}

//==============================================================================
void KickModel::stateChangedOutsideParameters()
{
    audioProcessor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

void KickModel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // The root's own properties (favourites, preset records) are state no parameter
    // shows; the tree's children are the parameters' values.
    if (tree == parameters.state)
        stateChangedOutsideParameters();
}

void KickModel::valueTreeRedirected (juce::ValueTree&)
{
    // A replaced tree (a host's restore) starts a new history.
    undoManager.clearUndoHistory();
}
