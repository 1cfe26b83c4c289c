// Dialogs as the dumps show them: caption and the text of each control with an id, list views
// with their rows.
#pragma once

namespace yilan::host {
class Dialog;
}  // namespace yilan::host

namespace yilan::pages {
class JsonWriter;
}  // namespace yilan::pages

namespace yilan::shell {

void DescribeDialog(const host::Dialog& dialog, pages::JsonWriter& out);

}  // namespace yilan::shell
