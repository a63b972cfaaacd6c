#pragma once

namespace ombrel::editor::panels
{
/** What the user is looking at: the page, the source the page edits and what
    "Preview" plays. The displays' view is built from it. Message thread.
*/
struct EditorState
{
    int page = 0;
    int editSource = 0;
    int audition = 0; ///< 0 = Mix, 1 … 4 = source A … D
};
} // namespace ombrel::editor::panels
