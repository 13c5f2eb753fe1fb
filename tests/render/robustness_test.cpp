// Damaged and foreign input: every prefix of real jobs, random bytes and
// random damage to real jobs render without a crash, and whatever pages
// come out can be written.
#include <random>

#include "tests/render/render_fixture.h"

namespace {

class robustness_test : public render_test {};

TEST_F(robustness_test, EveryPrefixOfRealJobs) {
    // The permit values are set before the jobs below are built, so every job is printed with the
    // same permit values.
    permit_number = 7;
    std::snprintf(permit_city, sizeof permit_city, "%s", "DAYTON");
    std::snprintf(permit_state, sizeof permit_state, "%s", "OH");
    // Covers every printer letter, a sheet label, a multi-piece bulk run and the small 'M' 13
    // paper.
    std::string jobs[] = {single_piece('D', 10), single_piece('H', 64, 3), bulk_run('L', 7, 2),
                          single_piece('M', 13), single_piece('D', 62, 2)};
    for (const std::string &job : jobs) {
        size_t whole_pages = render::render_bytes(job).pages.size();
        // n runs up to job.size() inclusive, so both the empty prefix and the whole job are
        // rendered. The cost is quadratic in the job length.
        for (size_t n = 0; n <= job.size(); ++n) {
            render::document d = render::render_bytes(job.substr(0, n));
            // A cut job may yield at most one page more than the whole job.
            ASSERT_LE(d.pages.size(), whole_pages + 1) << n;
            for (const render::page &p : d.pages) {
                ASSERT_GT(p.width, 0);
                ASSERT_GT(p.height, 0);
            }
        }
    }
}

TEST_F(robustness_test, RandomBytesAndRandomDamage) {
    // A fixed seed makes every round, and so any failure, repeat exactly.
    std::mt19937 random(20240601);
    std::string real = single_piece('D', 9) + single_piece('M', 9) + single_piece('H', 61, 7);
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        // Even rounds use 4096 random bytes. Odd rounds overwrite 30 random positions in three
        // real jobs joined together.
        if (round % 2 == 0) {
            bytes.resize(4096);
            for (char &c : bytes) c = static_cast<char>(random() & 0xFF);
            // Plenty of escapes so that commands get parsed, not only text.
            for (int k = 0; k < 200; ++k) bytes[random() % bytes.size()] = '\x1b';
        } else {
            bytes = real;
            for (int k = 0; k < 30; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        }
        // Each damaged input is forced through automatic detection, PCL and ESC/P in turn.
        for (render::input_language lang :
             {render::input_language::automatic, render::input_language::pcl, render::input_language::escp}) {
            render::options opts;
            opts.lang = lang;
            render::document d = render::render_bytes(bytes, opts);
            // Only documents that have pages are written; each must produce a PDF starting with
            // the %PDF- header.
            if (d.pages.empty()) continue;
            std::string pdf, error;
            ASSERT_TRUE(render::write_pdf_bytes(d, pdf, error)) << error;
            ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
        }
    }
}

}  // namespace
