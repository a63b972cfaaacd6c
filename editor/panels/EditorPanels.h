#pragma once

#include "AuditionBar.h"
#include "EditBar.h"
#include "FrequencyBar.h"
#include "HeaderBar.h"
#include "PagePanel.h"
#include "SourceColumn.h"
#include "TimelineBar.h"

namespace ombrel::editor::panels
{
/** The editor's panels, each owning its controls. Message thread. */
struct EditorPanels
{
    explicit EditorPanels (Processor& processor) :
        sources (processor), editBar (processor), pages (processor), timelineBar (processor)
    {
    }

    /** Every panel, in the order the window adds them. */
    std::array<Panel*, 7> all() noexcept
    {
        return { &header, &sources, &auditions, &frequencyBar, &editBar, &pages, &timelineBar };
    }

    HeaderBar header;
    SourceColumn sources;
    AuditionBar auditions;
    FrequencyBar frequencyBar;
    EditBar editBar;
    PagePanel pages;
    TimelineBar timelineBar;

    JUCE_DECLARE_NON_COPYABLE (EditorPanels)
};
} // namespace ombrel::editor::panels
