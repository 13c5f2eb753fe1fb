// From printer bytes to pages: one interpreter per job, then the paper.
#include "render/render.h"

#include "render/escp_interpreter.h"
#include "render/language.h"
#include "render/media.h"
#include "render/pcl_interpreter.h"

namespace render {

// Reads the bytes job by job: each pass interprets from pos and stops where the other language's
// job starts (only in automatic mode), places that job's sheets as pages, then switches language
// and goes on from the stop.
document render_bytes(const std::string &bytes, const options &opts) {
    document doc;
    bool automatic = opts.lang == input_language::automatic;
    language lang = automatic ? detect_language(bytes)
                              : (opts.lang == input_language::pcl ? language::pcl : language::escp);
    size_t pos = 0;
    while (pos < bytes.size()) {
        // A fresh sheet list and interpreter for each job, so no printer state carries from one
        // job into the next.
        std::vector<sheet> sheets;
        size_t stop;
        if (lang == language::pcl) {
            pcl_interpreter pcl(bytes, doc.report, sheets);
            stop = pcl.run(pos, automatic);
            place_pcl_sheets(sheets, opts.paper, doc.pages);
        } else {
            escp_interpreter escp(bytes, doc.report, sheets);
            stop = escp.run(pos, automatic);
            place_escp_sheets(sheets, opts.paper, doc.pages);
        }
        ++doc.report.jobs;
        if (stop <= pos) break;  // cannot happen: every run reads at least one byte
        pos = stop;
        lang = lang == language::pcl ? language::escp : language::pcl;
    }
    return doc;
}

}  // namespace render
