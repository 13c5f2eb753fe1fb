#include "bulk/bulk_run.h"

#include <stdio_ext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/run_values.h"

namespace {

// The pieces of a run are formatted into memory and reach the printer stream
// in batches of about BATCH_BYTES, so that a run of many thousands of pieces
// costs a few thousand writes rather than one or two per piece. The bytes
// and their order are those of the pieces; they are at most one batch
// behind the piece being formatted.
constexpr size_t BATCH_BYTES = 16384;

ssize_t batch_write(void *cookie, const char *buf, size_t size) {
    static_cast<std::string *>(cookie)->append(buf, size);
    return static_cast<ssize_t>(size);
}

class piece_batch {
public:
    explicit piece_batch(FILE *printer) : printer_(printer) {
        cookie_io_functions_t io{};
        io.write = batch_write;
        stream_ = fopencookie(&bytes_, "w", io);
        if (stream_) __fsetlocking(stream_, FSETLOCKING_BYCALLER);
    }
    ~piece_batch() {
        if (stream_) std::fclose(stream_);
    }
    piece_batch(const piece_batch &) = delete;
    piece_batch &operator=(const piece_batch &) = delete;

    // Where the pieces are formatted: memory, or the printer stream itself
    // when no memory stream could be had.
    FILE *stream() const { return stream_ ? stream_ : printer_; }

    // Hands what was formatted to the printer stream once a batch is full
    // (always when all is true). False when the printer stream failed.
    bool send(bool all) {
        if (stream_) {
            std::fflush(stream_);
            if (bytes_.size() >= BATCH_BYTES || (all && !bytes_.empty())) {
                std::fwrite(bytes_.data(), 1, bytes_.size(), printer_);
                std::fflush(printer_);
                bytes_.clear();
            }
        }
        return !std::ferror(printer_);
    }

private:
    FILE *printer_;
    FILE *stream_ = nullptr;
    std::string bytes_;
};

// Stands between a run and the caller's monitor: after every piece the
// batch goes on to the printer when full, and a printer stream that reports
// a write failure stops the run before the caller is asked.
class run_guard : public run_monitor {
public:
    run_guard(piece_batch &batch, run_monitor *caller) : batch_(batch), caller_(caller) {}

    bool piece_sent(int32_t pieces_sent) override {
        if (!batch_.send(false)) {
            printer_failed = true;
            return false;
        }
        return !caller_ || caller_->piece_sent(pieces_sent);
    }

    bool printer_failed = false;

private:
    piece_batch &batch_;
    run_monitor *caller_;
};

bool same_entry(const address_rec &a, const address_rec &b) {
    return a.name_seq() == b.name_seq() && std::strncmp(a.name(), b.name(), AR_NAME_LEN) == 0;
}

// The pieces one by one through print_piece. Returns false when the run
// was stopped.
bool print_pieces(print_job &job, run_kind kind, const address_rec &screen_address, record_cursor &cursor,
                  address_rec &rec, run_guard &guard) {
    int32_t &pieces_sent = job.run->pieces_sent;
    const int labels_per_sheet = job.layout->labels_per_sheet;
    int label = 1;
    while (cursor.status() == IX_OK) {
        if (kind == run_kind::bulk_mailing) {
            ++pieces_sent;
            if (print_piece(job, {rec, screen_address}, pieces_sent, label) != 0) return false;
            if (labels_per_sheet != 0) {
                if (labels_per_sheet > label) {
                    ++label;
                } else {
                    std::fputs("\f", job.out);
                    label = 1;
                }
            }
            if (!guard.piece_sent(pieces_sent)) return false;
        } else if (!same_entry(rec, screen_address)) {
            ++pieces_sent;
            if (print_piece(job, {screen_address, rec}, pieces_sent, 1) != 0) return false;
            if (!guard.piece_sent(pieces_sent)) return false;
        }
        cursor.next(rec.raw);
    }
    return true;
}

}  // namespace

run_result bulk_print_run(print_job &job, run_kind kind, const address_rec &screen_address, record_cursor &cursor,
                          address_rec &rec, run_monitor *monitor) {
    run_result result;
    // The stream is this run's alone while it prints: stdio need not lock
    // it for each write.
    __fsetlocking(job.out, FSETLOCKING_BYCALLER);
    std::clearerr(job.out);
    // Return envelopes carry no permit imprint.
    if (kind == run_kind::return_envelopes) job.run->permit_number = 0;

    bool finished;
    {
        piece_batch batch(job.out);
        run_guard guard(batch, monitor);
        print_job pieces = job;
        pieces.out = batch.stream();
        if (kind == run_kind::bulk_mailing && !is_envelope_paper(job.paper()) && job.setup.printer_type == 'D')
            finished = deskjet_label_run(pieces, screen_address, cursor, rec, &guard) == 0;
        else
            finished = print_pieces(pieces, kind, screen_address, cursor, rec, guard);
        if (!batch.send(true)) guard.printer_failed = true;
        job.work = pieces.work;
        if (guard.printer_failed) result.outcome = run_outcome::printer_failed;
    }

    send_bulk_run_closing(job);
    if (result.outcome == run_outcome::printer_failed || std::ferror(job.out)) {
        result.outcome = run_outcome::printer_failed;
        std::clearerr(job.out);
    } else if (!finished) {
        result.outcome = run_outcome::cancelled;
    } else if (cursor.failed()) {
        result.outcome = run_outcome::read_failed;
        result.status = cursor.status();
    }
    __fsetlocking(job.out, FSETLOCKING_INTERNAL);
    return result;
}
