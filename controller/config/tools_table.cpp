/*
 * Maps each Tool to its row of kTools, and builds a help document's path under the Help folder,
 * choosing the English or Magyar file by the tick.
 */
#include "tools_table.h"

namespace quadctl::menus {

const ToolEntry& EntryOf(Tool tool) {
  switch (tool) {
    case Tool::kVq7402:
      return kTools[0];
    case Tool::kVq7388:
      return kTools[1];
    case Tool::kVq7355b:
      return kTools[2];
    case Tool::kVlc:
      return kTools[3];
    case Tool::kTsReader:
      return kTools[4];
    case Tool::kWireshark:
      return kTools[5];
    // An out-of-range Tool value falls back to the first row.
    default:
      return kTools[0];
  }
}

std::string HelpDocumentPath(const std::string& appDir, const HelpDocument& document,
                             bool englishTicked) {
  return appDir + "/" + kHelpFolderName + "/" +
         (englishTicked ? document.english : document.magyar);
}

}  // namespace quadctl::menus
