// A small JSON writer for the --json output: one document, built in order.
//
//     Json j; j.beginObject(); j.key("latency"); j.number(37); j.endObject();
//     std::puts(j.text().c_str());
#pragma once

#include "vst/CopyText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace cli {

// Appends to one string and keeps a flag for each open object or array, which places the commas.
// Nesting is not checked: each begin needs its end, and in an object each value needs a key before
// it. For [1,2] the first number finds the flag true and clears it; the second finds it false and
// writes the comma.
class Json {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(const std::string& k)
    {
        separate();
        quote(k);
        out_ += ':';
        // Tells the next separate() that the value belongs to this key, so no comma comes between
        // them.
        afterKey_ = true;
    }
    void string(const std::string& s)
    {
        separate();
        quote(s);
    }
    // Non-finite numbers have no JSON form: null.
    void number(double v)
    {
        separate();
        if (!std::isfinite(v)) {
            out_ += "null";
            return;
        }
        char buf[32];
        // Ten significant digits: 0.1 stays 0.1, while 12345678901 is written as 1.23456789e+10.
        std::snprintf(buf, sizeof buf, "%.10g", v);
        out_ += buf;
    }
    void boolean(bool v)
    {
        separate();
        out_ += v ? "true" : "false";
    }
    void null()
    {
        separate();
        out_ += "null";
    }
    // A value already written as one JSON document (another Json's text).
    void document(const std::string& json)
    {
        separate();
        out_ += json;
    }
    template <typename T>
    void field(const std::string& k, const T& v)
    {
        key(k);
        // Tested before the arithmetic case because bool is arithmetic too and would come out as 1
        // or 0.
        if constexpr (std::is_same_v<T, bool>)
            boolean(v);
        else if constexpr (std::is_arithmetic_v<T>)
            number(static_cast<double>(v));
        else
            string(v);
    }
    const std::string& text() const { return out_; }

private:
    void open(char c)
    {
        // Runs before the push, since the new object or array is itself a value in the one around
        // it.
        separate();
        out_ += c;
        first_.push_back(true);
    }
    void close(char c)
    {
        out_ += c;
        // The outer flag was cleared when this level was opened, so the next sibling gets its
        // comma.
        first_.pop_back();
    }
    void separate()
    {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // At the top level nothing is open and no comma is written.
        if (!first_.empty()) {
            if (!first_.back())
                out_ += ',';
            first_.back() = false;
        }
    }
    // Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
    static std::size_t utf8Length(const std::string& s, std::size_t i)
    {
        return vst::utf8SequenceLength(reinterpret_cast<const unsigned char*>(s.data()) + i, s.size() - i);
    }
    // A quoted JSON string; bytes that are not UTF-8 become U+FFFD.
    void quote(const std::string& s)
    {
        out_ += '"';
        for (std::size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            const std::size_t n = utf8Length(s, i);
            // Skips a single byte, so that a valid sequence right after a bad byte is still found.
            if (n == 0) {
                out_ += "\\ufffd";
                ++i;
                continue;
            }
            if (n > 1) {
                out_.append(s, i, n);
                i += n;
                continue;
            }
            ++i;
            switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(c);
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

} // namespace cli
