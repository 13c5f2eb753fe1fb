#include "print/address_block.h"

#include <cstdio>
#include <cstring>

#include "print/address_texts.h"
#include "print/layout.h"

namespace {

constexpr int RETURN_BLOCK_LINES = 5;
constexpr int DOT_LABEL_LINE_WIDTH = 32;

// On continuous dot-matrix labels every line must fit the 32 characters of
// the label: the city is cut so the city line never exceeds them.
void cut_for_dot_matrix_label(address_texts *t) {
    cut_text(t->name, DOT_LABEL_LINE_WIDTH);
    cut_text(t->line1, DOT_LABEL_LINE_WIDTH);
    cut_text(t->line2, DOT_LABEL_LINE_WIDTH);
    cut_text(t->line3, DOT_LABEL_LINE_WIDTH);
    cut_text(t->city, std::strlen(t->zip) > 5 ? 17 : 22);
}

}  // namespace

int print_address_block(print_job &job, const address_rec &record, int indent, block_kind kind) {
    FILE *out = job.out;
    char *indent_text = job.work.indent_text;
    if (indent <= 0) {
        std::fputc('\r', out);
        indent_text[0] = '\0';
    } else {
        if (indent > INDENT_TEXT_SIZE - 1) indent = INDENT_TEXT_SIZE - 1;
        std::memset(indent_text, ' ', static_cast<size_t>(indent));
        indent_text[indent] = '\0';
    }

    address_texts t;
    copy_address_texts(record, &t);
    if (job.paper() == PAPER_DOT_LABELS) cut_for_dot_matrix_label(&t);

    int count = 2;
    std::fprintf(out, "%s%s\n", indent_text, t.name);
    for (int i = 1; i <= 3; ++i) {
        if (t.line(i)[0] == '\0') continue;
        std::fprintf(out, "%s%s\n", indent_text, t.line(i));
        ++count;
    }
    std::fputs(indent_text, out);
    if (t.city[0] != '\0') std::fprintf(out, "%s, ", t.city);
    std::fprintf(out, "%s %s\n", t.state, t.zip);

    // Every sender block takes 5 lines, so the delivery block of an
    // envelope always starts on the same line.
    if (kind == block_kind::sender) {
        for (int i = count; i < RETURN_BLOCK_LINES; ++i) std::fputc('\n', out);
    }
    return count;
}

int last_address_line(const address_rec &record, char *line) {
    address_texts t;
    copy_address_texts(record, &t);
    int n = 2;
    const char *last = "";
    for (int i = 1; i <= 3; ++i) {
        if (t.line(i)[0] != '\0') {
            n = i + 2;
            last = t.line(i);
        }
    }
    if (line != nullptr) std::strcpy(line, last);
    return n;
}

int label_centring_offset(const print_job &job, const address_rec &record) {
    int n = last_address_line(record, nullptr);
    int paper = job.paper();
    // One more line is kept free for the barcode under the address.
    if (paper >= 61 && paper <= 63) ++n;
    return (job.layout->label_height - n) / 2;
}
