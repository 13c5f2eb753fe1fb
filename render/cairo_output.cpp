// Pages drawn with cairo: PDF (vector, one page per page at its own size)
// and PNG (one image per page on white paper).
#include <cairo-pdf.h>
#include <cairo.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/cp437.h"
#include "render/render.h"

namespace render {

namespace {

// Advance of one character of the monospace face at a size of one point.
double advance_per_point(cairo_t *cr, bool bold) {
    // The font is set inside save/restore so the face and size do not stay on cr. The advance is
    // measured at size 100 and divided by 100: an x_advance of 60 gives 0.6 per point.
    cairo_save(cr);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "0", &e);
    cairo_restore(cr);
    return e.x_advance / 100;
}

// The characters of a run, each in its own cell: the face is stretched so
// its advance is the run's pitch, and every glyph is placed at its cell.
void draw_text(cairo_t *cr, const text_run &t) {
    std::string utf8 = cp437_to_utf8(t.bytes);
    double advance = advance_per_point(cr, t.bold);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t m;
    // The x scale makes one character advance exactly one pitch. At an advance of 0.6 and a pitch
    // of 7.2 the x scale is 12, and the y scale is the height. If the measured advance is 0, the x
    // scale falls back to the height.
    cairo_matrix_init_scale(&m, advance > 0 ? t.pitch / advance : t.height, t.height);
    cairo_set_font_matrix(cr, &m);

    cairo_glyph_t *glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t *clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags;
    cairo_status_t status = cairo_scaled_font_text_to_glyphs(
        cairo_get_scaled_font(cr), t.x, t.baseline, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
        &glyph_count, &clusters, &cluster_count, &flags);
    // If shaping fails, the run is not drawn.
    if (status != CAIRO_STATUS_SUCCESS) return;
    int g = 0;
    // Each cluster is placed in its own cell. Cluster c starts at t.x + c × pitch, and its glyphs
    // keep their offsets from the cluster's first glyph, so at pitch 7.2 the third cluster starts
    // at t.x + 14.4.
    for (int c = 0; c < cluster_count; ++c) {
        int first = g;
        for (int k = 0; k < clusters[c].num_glyphs && g < glyph_count; ++k, ++g)
            glyphs[g].x = t.x + c * t.pitch + (glyphs[g].x - glyphs[first].x);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count, clusters,
                           cluster_count, flags);
    // The glyph and cluster arrays come from cairo and are released with its own free functions.
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

// Dots as rectangles, one per run of inked dots along a row.
void draw_bitmap(cairo_t *cr, const bitmap &b) {
    // Consecutive inked dots in a row become one rectangle: a row of 0 1 1 1 0 gives one rectangle
    // at column 1, three dots wide. All rectangles go into one path and are filled once at the
    // end.
    for (int r = 0; r < b.rows; ++r) {
        int c = 0;
        while (c < b.columns) {
            if (!b.at(c, r)) {
                ++c;
                continue;
            }
            int start = c;
            while (c < b.columns && b.at(c, r)) ++c;
            cairo_rectangle(cr, b.x + start * b.dot_width, b.y + r * b.dot_height, (c - start) * b.dot_width,
                            b.dot_height);
        }
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
}

void draw_page(cairo_t *cr, const page &p, bool crisp) {
    // Marks are clipped to the page. With crisp set, rectangles and bitmaps are drawn without
    // antialiasing, and the default is restored before the text. Text is drawn last, on top.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, p.width, p.height);
    cairo_clip(cr);
    if (crisp) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const rect &r : p.rects) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_set_source_rgb(cr, r.gray, r.gray, r.gray);
        cairo_fill(cr);
    }
    for (const bitmap &b : p.bitmaps) draw_bitmap(cr, b);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    for (const text_run &t : p.texts) draw_text(cr, t);
    cairo_restore(cr);
}

cairo_status_t write_to_file(void *closure, const unsigned char *data, unsigned int length) {
    FILE *out = static_cast<FILE *>(closure);
    // A short write returns CAIRO_STATUS_WRITE_ERROR, which cairo keeps as the surface status.
    return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t write_to_string(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool pdf_to_stream(const document &doc, cairo_write_func_t write, void *closure, std::string &error) {
    // The first page's size is needed to create the surface, so an empty document is refused
    // first.
    if (doc.pages.empty()) {
        error = "nothing to print: the input holds no page";
        return false;
    }
    cairo_surface_t *surface =
        cairo_pdf_surface_create_for_stream(write, closure, doc.pages[0].width, doc.pages[0].height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "pelim-render");
    cairo_t *cr = cairo_create(surface);
    for (const page &p : doc.pages) {
        // Each page gets its own size before it is drawn.
        cairo_pdf_surface_set_size(surface, p.width, p.height);
        draw_page(cr, p, false);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing the surface pushes the remaining output through the write function, so write
    // errors show in the status only after this call.
    cairo_surface_finish(surface);
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Writes bytes to path through a temporary file renamed over it at the end.
bool replace_file(const std::string &path, const std::string &bytes, std::string &error) {
    // mkstemp fills in the XXXXXX in place. The temporary file lies beside path, and path itself
    // is not touched until the rename.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // Partial writes continue from where they stopped. EINTR retries the write, and a write that
    // returns 0 is reported as ENOSPC.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + path + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The file is created readable as an ordinary file would be.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // If close or rename fails, the temporary file is removed and any file already at path stays
    // as it was.
    if (::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool png_bytes(const page &p, double dpi, std::string &png, std::string &error) {
    // The pixel size is points / 72 × dpi, rounded up. The 1e-6 stops an exact product from
    // rounding up through float error: a 612-point width at 150 dpi gives 1275, not 1276. Each
    // side is at least one pixel.
    int w = static_cast<int>(std::ceil(p.width / 72.0 * dpi - 1e-6));
    int h = static_cast<int>(std::ceil(p.height / 72.0 * dpi - 1e-6));
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(w, 1), std::max(h, 1));
    cairo_t *cr = cairo_create(surface);
    // The surface has no alpha, so it is painted white before anything is drawn.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // After this scale, the drawing coordinates are in points.
    cairo_scale(cr, dpi / 72.0, dpi / 72.0);
    draw_page(cr, p, true);
    cairo_destroy(cr);
    png.clear();
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, write_to_string, &png);
    // A failed PNG write is reported first; otherwise the surface's own status is checked.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make the PNG: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace

bool write_pdf_bytes(const document &doc, std::string &pdf, std::string &error) {
    // The string is cleared so it holds only this document's bytes.
    pdf.clear();
    return pdf_to_stream(doc, write_to_string, &pdf, error);
}

bool write_pdf(const document &doc, FILE *out, std::string &error) {
    if (!pdf_to_stream(doc, write_to_file, out, error)) return false;
    // pdf_to_stream succeeding means only that each fwrite took its bytes. Here the buffered data
    // is flushed and the stream's error flag is checked.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        error = std::string("cannot write the PDF: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool write_pdf(const document &doc, const std::string &path, std::string &error) {
    std::string pdf;
    // The whole PDF is built in memory before replace_file, so a failure while making it never
    // touches path.
    return write_pdf_bytes(doc, pdf, error) && replace_file(path, pdf, error);
}

bool render_to_pdf(const std::string &bytes, const options &opts, FILE *out, std::string &error) {
    return write_pdf(render_bytes(bytes, opts), out, error);
}

bool render_to_pdf_bytes(const std::string &bytes, const options &opts, std::string &pdf, std::string &error) {
    return write_pdf_bytes(render_bytes(bytes, opts), pdf, error);
}

// A single page keeps path as given. Otherwise "-N" goes before the extension, where a dot counts
// only if it lies after the last slash: "out/page.png" with 3 pages gives out/page-1.png to
// out/page-3.png, and "dir.v2/out" gives "dir.v2/out-1".
std::vector<std::string> png_page_names(const std::string &path, size_t pages) {
    if (pages == 1) return {path};
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    std::vector<std::string> names;
    for (size_t i = 1; i <= pages; ++i)
        names.push_back(path.substr(0, dot) + "-" + std::to_string(i) + path.substr(dot));
    return names;
}

bool write_png_pages(const document &doc, const std::string &path, double dots_per_inch,
                     std::vector<std::string> &written, std::string &error) {
    written.clear();
    if (doc.pages.empty()) {
        error = "nothing to print: the input holds no page";
        return false;
    }
    // The negated range test also rejects NaN.
    if (!(dots_per_inch >= 10 && dots_per_inch <= 2400)) {
        error = "the resolution must lie between 10 and 2400 dots per inch";
        return false;
    }
    std::vector<std::string> names = png_page_names(path, doc.pages.size());
    // Pages are written in order. A failure returns at once, with written listing the pages
    // already on disk; those files stay.
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        std::string png;
        if (!png_bytes(doc.pages[i], dots_per_inch, png, error) || !replace_file(names[i], png, error))
            return false;
        written.push_back(names[i]);
    }
    return true;
}

}  // namespace render
