// The documents of the page viewer, built into the tool from the files of
// viewer/ when it is configured.
#pragma once

namespace ttx::tool {

extern const char viewerDocument[];     // /: one page at a time, live
extern const char subtitlesDocument[];  // /subtitles: the subtitle lines over the picture
extern const char pagesDocument[];      // /pages: the pages received
extern const char servicesScript[];     // the viewer's service picker and search box
extern const char viewerStyle[];        // the documents' CSS besides the page grid's

}  // namespace ttx::tool
