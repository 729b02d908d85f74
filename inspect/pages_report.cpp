#include "inspect/pages_report.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "demo/pages.hpp"
#include "inspect/read_only_file.hpp"

namespace inspect {

namespace {

constexpr std::int64_t chunk_bytes = 65536;
constexpr std::int32_t width = static_cast<std::int32_t>(demo::page_width);
constexpr char ctrl_z = 0x1A;

char chunk[chunk_bytes];

// A line of the file as the text-file reading takes it: its content is the
// bytes before its first CR or LF; what follows a CR up to the LF is skipped.
// Of the content, one record's worth is kept, and the presenter uses the
// first 80 columns of that. In the last line, when it has no line end, the
// NUL and Ctrl-Z bytes at the very end of the file are not content, however
// long the line; any other byte after them makes them content.
struct Line {
    demo::PageLine columns;
    std::int64_t content = 0;   // bytes of content, kept or not
    std::int64_t data_end = 0;  // one past the last byte that is not end-of-file padding
    std::int64_t after_cr = 0;  // bytes other than CR between the first CR and the LF
    bool had_cr = false;
    bool started = false;
};

bool end_padding(char b) { return b == ctrl_z || b == '\0'; }

struct Pages {
    std::string path;
    Format format = Format::text;
    std::ostream* out = nullptr;
    Json* json = nullptr;
    std::int64_t line = 0;  // lines taken so far
    std::int64_t pauses = 0;
    std::int64_t end_line = 0;  // 0 while no end line has been read
    std::int64_t behind_end = 0;
    Findings findings;
};

const char* kind_name(demo::LineKind k) {
    switch (k) {
        case demo::LineKind::end:
            return "end";
        case demo::LineKind::pause:
            return "pause";
        case demo::LineKind::plain:
            break;
    }
    return "plain";
}

std::string_view shown(const demo::PageLine& l, const demo::Classified& c) {
    const std::string_view v = l.view();
    if (c.kind == demo::LineKind::end) return {};
    if (c.kind == demo::LineKind::pause) return v.substr(0, static_cast<std::size_t>(c.shown()));
    std::string_view plain = v.substr(0, width - 1);
    const std::size_t last = plain.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : plain.substr(0, last + 1);
}

std::string column_text(const demo::PageLine& l, std::int32_t column) {
    return quoted(l.view().substr(static_cast<std::size_t>(column - 1), 1));
}

void check_markers(Pages& p, const demo::PageLine& l, const demo::Classified& c) {
    const demo::Markers found = demo::find_markers(l);
    const std::int32_t q = found.question, s = found.full_stop;
    if (q == 0 && s == 0) return;
    // A plain line with its marker inside 79 columns has a non-blank behind it.
    const std::string column = c.n <= width - 2 ? column_text(l, c.n + 2) : std::string();
    if (q == 0 || s == 0) {
        const std::string_view marker = q != 0 ? demo::question_marker : demo::full_stop_marker;
        p.findings.add("marker-no-pause", p.line,
                       format("the marker %s at column %d is followed by %s, not a blank: no pause",
                              quoted(marker).c_str(), c.n, column.c_str()));
        return;
    }
    const std::string markers =
        format("the markers %s at column %d and %s at column %d add up to N = %d",
               quoted(demo::question_marker).c_str(), q, quoted(demo::full_stop_marker).c_str(), s, c.n);
    if (c.n > width - 1)
        p.findings.add("marker-no-pause", p.line,
                       format("%s, beyond %d: no pause", markers.c_str(), width - 1));
    else
        p.findings.add("marker-no-pause", p.line,
                       format("%s, and column %d holds %s, not a blank: no pause", markers.c_str(), c.n + 2,
                              column.c_str()));
}

// One line up to and including the end line: reported, and checked.
void take(Pages& p, const Line& l, std::int64_t used) {
    const demo::Classified c = demo::classify(l.columns);
    if (c.kind == demo::LineKind::pause) ++p.pauses;
    if (c.kind == demo::LineKind::end) p.end_line = p.line;
    if (p.format == Format::json) {
        p.json->begin_object();
        p.json->number("line", p.line);
        p.json->string("kind", kind_name(c.kind));
        p.json->number("n", c.n);
        p.json->bytes("shown", shown(l.columns, c));
        p.json->end_object();
    } else if (c.kind == demo::LineKind::pause) {
        *p.out << format("  %6lld  pause %2d  ", static_cast<long long>(p.line), c.n)
               << quoted(shown(l.columns, c)) << '\n';
    } else if (c.kind == demo::LineKind::end) {
        *p.out << format("  %6lld  end\n", static_cast<long long>(p.line));
    } else {
        *p.out << format("  %6lld  plain     ", static_cast<long long>(p.line)) << quoted(shown(l.columns, c))
               << '\n';
    }
    if (used > width)
        p.findings.add("cut", p.line,
                       format("the line is %lld bytes long: bytes %d to %lld are never read",
                              static_cast<long long>(used), width + 1, static_cast<long long>(used)));
    if (l.after_cr > 0)
        p.findings.add(
            "after-cr", p.line,
            format("%lld bytes after a carriage return are never read", static_cast<long long>(l.after_cr)));
    if (c.kind == demo::LineKind::plain) {
        check_markers(p, l.columns, c);
        if (l.columns[width - 1] != ' ')
            p.findings.add("column-80", p.line,
                           format("column %d holds %s: a plain line shows columns 1 to %d only", width,
                                  column_text(l.columns, width).c_str(), width - 1));
    }
}

// A line has been read whole; `ended` when it had its LF. Gives false when
// the bytes at the very end of the file make no line at all.
bool finish(Pages& p, Line& l, bool ended) {
    std::int64_t used = l.content;
    if (!ended && !l.had_cr) {
        if (l.data_end == 0) return false;
        used = l.data_end;
        for (std::int64_t i = l.data_end; i < width; ++i) l.columns[static_cast<std::size_t>(i)] = ' ';
    }
    ++p.line;
    if (p.end_line == 0)
        take(p, l, used);
    else
        ++p.behind_end;
    return true;
}

void add_byte(Line& l, char b) {
    l.started = true;
    if (l.had_cr) {
        if (b != '\r') ++l.after_cr;
        return;
    }
    if (b == '\r') {
        l.had_cr = true;
        return;
    }
    if (l.content < width) l.columns[static_cast<std::size_t>(l.content)] = b;
    if (!end_padding(b)) l.data_end = l.content + 1;
    ++l.content;
}

void write_start(Pages& p, std::int64_t size) {
    if (p.format == Format::json) {
        p.json->begin_object();
        p.json->string("subcommand", "pages");
        p.json->string("file", p.path);
        p.json->number("bytes", size);
        p.json->begin_array("lines");
    } else {
        *p.out << "page file " << p.path << ": " << size << " bytes\n";
        *p.out << format("  %6s  %-8s  %s\n", "line", "kind", "shown");
    }
}

void write_summary(Pages& p) {
    if (p.format == Format::json) {
        p.json->end_array();
        p.json->number("pauses", p.pauses);
        if (p.end_line != 0)
            p.json->number("end_line", p.end_line);
        else
            p.json->null("end_line");
        p.json->number("lines_behind_end", p.behind_end);
        return;
    }
    *p.out << p.pauses << (p.pauses == 1 ? " pause, " : " pauses, ");
    if (p.end_line != 0)
        *p.out << "end line " << p.end_line << ", " << p.behind_end
               << (p.behind_end == 1 ? " line" : " lines") << " behind it\n";
    else
        *p.out << "no end line\n";
}

}  // namespace

int report_pages(const std::string& path, Format f, std::ostream& out, std::ostream& err) {
    ReadOnlyFile file;
    std::string error;
    if (!open_given(path, file, error)) {
        err << "talix-inspect: cannot read " << path << ": " << error << '\n';
        return 2;
    }
    Json json(out);
    Pages p;
    p.path = path;
    p.format = f;
    p.out = &out;
    p.json = &json;
    write_start(p, file.size);

    Line line;
    // The size was taken when the file was opened: a file that grows while
    // it is read is read only that far.
    for (std::int64_t pos = 0; pos < file.size;) {
        const std::int64_t got = read_at(file, pos, chunk, std::min(chunk_bytes, file.size - pos));
        if (got < 0) {
            close_file(file);
            out.flush();
            err << "talix-inspect: cannot read " << path << ": read error\n";
            return 2;
        }
        if (got == 0) break;
        for (std::int64_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                finish(p, line, true);
                line = Line{};
            } else {
                add_byte(line, chunk[i]);
            }
        }
        pos += got;
    }
    close_file(file);
    if (line.started) finish(p, line, false);

    if (p.behind_end > 0)
        p.findings.add("behind-end", p.end_line + 1,
                       p.behind_end == 1 ? std::string("1 line behind the end line is never read")
                                         : format("%lld lines behind the end line are never read",
                                                  static_cast<long long>(p.behind_end)));
    if (p.end_line == 0)
        p.findings.add(
            "no-end", p.line + 1,
            format("no line begins with %s: the presenter reads past the last line and ends with an "
                   "end-of-file error",
                   quoted(demo::end_mark).c_str()));
    write_summary(p);
    return finish_report(f, out, json, p.findings, "line");
}

}  // namespace inspect
