// The settings of open and close. Each is given as a fixed choice or as text
// at run time; text is matched with its blanks trimmed and in any case.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <talix/io/chars.hpp>
#include <talix/io/language.hpp>

namespace talix::io {

enum class Access : std::uint8_t { sequential, direct };
enum class FileForm : std::uint8_t { formatted, unformatted, binary };
enum class OpenStatus : std::uint8_t { new_file, old, scratch, unknown };
enum class Mode : std::uint8_t { read, write, readwrite };
enum class Share : std::uint8_t { compat, denynone, denyrd, denyrw, denywr };
enum class Blank : std::uint8_t { null, zero };
enum class CloseStatus : std::uint8_t { keep, remove };

template <class E>
struct Keyword {
    std::optional<E> fixed{};
    std::string_view text{};
    bool given = false;

    constexpr Keyword() = default;
    constexpr Keyword(E e) : fixed(e), given(true) {}
    constexpr Keyword(std::string_view t) : text(t), given(true) {}
    constexpr Keyword(const char* t) : Keyword(std::string_view(t)) {}
    template <std::size_t N>
    constexpr Keyword(const Chars<N>& c) : Keyword(c.view()) {}
};

struct OpenSpec {
    std::optional<std::string_view> file{};  // not given: keep the unit's file, or a scratch file
    Keyword<Access> access{};
    Keyword<FileForm> form{};
    Keyword<OpenStatus> status{};
    Keyword<Mode> mode{};
    Keyword<Share> share{};
    Keyword<Blank> blank{};
    std::optional<std::int32_t> recl{};
    std::optional<std::int32_t> blocksize{};
};

struct CloseSpec {
    Keyword<CloseStatus> status{};
};

}  // namespace talix::io
