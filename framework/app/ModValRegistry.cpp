/*
 * Ties constants compiled into the program to the source lines that wrote them, and brings edited
 * values into the running program. ScanMemory and ScanRegion find the slots, and ActivateSlot adds
 * a slot on its first read; both fill mFiles, keyed by the path in the slot's tag. ReloadAll walks
 * the active files there, ReloadFile reads each one as C++ text to find the marks, and Store puts
 * a parsed value into the ModValue that the slot points to. mValues owns those objects, so the
 * registry must outlive the reads.
 */
#include "framework/app/ModValRegistry.h"
#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "platform/Platform.h"
#include "platform/debug/DebugSink.h"
#include "platform/folders/Folders.h"
#include "platform/image/ImageRegions.h"
#include "platform/msgbox/MessageBoxes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelk {

namespace {

// The image holds other objects' padding around ours: reading it through the
// address checker's eyes would report every gap, so the scan reads plain bytes.
#if defined(__clang__) || defined(__GNUC__)
#define ZELK_RAW_MEMORY_READ __attribute__((no_sanitize("address")))
#else
#define ZELK_RAW_MEMORY_READ
#endif

// The zero-terminated text at p, at most up to end; false when no terminator
// comes before end.
ZELK_RAW_MEMORY_READ bool ReadRawText(const uint8_t* p, const uint8_t* end, std::string& text)
{
    text.clear();
    for (; p < end; ++p) {
        uint8_t c = *p;
        if (c == 0)
            return true;
        text.push_back(char(c));
    }
    return false;
}

// Offsets of every marker in the range.
ZELK_RAW_MEMORY_READ void FindMarkers(const uint8_t* start, size_t length, const char* marker,
                                      std::vector<size_t>& found)
{
    const size_t n = ModValRegistry::kMarkerLength;
    if (length < n)
        return;
    // Testing the first byte alone rejects nearly every position cheaply; the full comparison runs
    // only where it matches. Offsets come out in rising order.
    const uint8_t first = uint8_t(marker[0]);
    for (size_t i = 0; i + n <= length; ++i) {
        if (start[i] != first)
            continue;
        size_t k = 1;
        while (k < n && start[i + k] == uint8_t(marker[k]))
            ++k;
        if (k == n)
            found.push_back(i);
    }
}

void ShowBox(const std::string& text, const char* caption, uint32_t flags)
{
    if (plat::MessageBoxes* boxes = plat::Get().messageBoxes)
        boxes->Show(StringToWString(text), StringToWString(caption), flags);
    else
        plat::OutputDebugString(std::string(caption) + ": " + text + "\n");
}

std::string ProgramFilePath()
{
    if (plat::Folders* folders = plat::Get().folders)
        return folders->ProgramPath();
    char buf[4096];
    // readlink writes no terminator, so the string is built from the returned count. A failure
    // gives an empty path, which GetFileTimeSeconds turns into 0.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool EndsWithBackslash(const std::string& line) { return !line.empty() && line.back() == '\\'; }

bool IsIdentChar(char c) { return CharIsAlnum((unsigned char)c) || c == '_'; }

} // namespace

const char* ModValRegistry::Marker() { return "ZELKMODVAL"; }

ModValRegistry& ModValRegistry::Get()
{
    static ModValRegistry registry;
    return registry;
}

void ModValRegistry::ScanMemory()
{
    std::vector<plat::ImageRegion> regions = plat::LoadedImageRegions();
    size_t i = 0;
    while (i < regions.size()) {
        // A run of adjacent regions.
        const uint8_t* start = regions[i].start;
        const uint8_t* end = start + regions[i].length;
        size_t j = i + 1;
        // Joining neighbours lets a slot that straddles a region border be found whole. Regions at
        // 0x1000 (length 0x1000) and 0x2000 (length 0x500) are scanned as one range of 0x1500
        // bytes.
        while (j < regions.size() && regions[j].start == end) {
            end += regions[j].length;
            ++j;
        }
        if (ScanRegion(start, size_t(end - start)))
            return;
        i = j;
    }
}

bool ModValRegistry::ScanRegion(const void* start, size_t length)
{
    const uint8_t* base = static_cast<const uint8_t*>(start);
    const uint8_t* end = base + length;
    std::vector<size_t> found;
    FindMarkers(base, length, Marker(), found);

    bool any = false;
    for (size_t offset : found) {
        // With 8-byte pointers the header takes 9 bytes, so a marker at offset 9 belongs to a slot
        // at offset 0, and a smaller offset would put the slot before the range.
        if (offset < kHeaderSize)
            continue; // no room for the slot's header in this range
        std::string tag;
        if (!ReadRawText(base + offset + kMarkerLength, end, tag))
            continue;
        int a = 0, b = 0;
        if (!ParseTag(tag, a, b))
            continue;
        // ParseTag has cut the tag to the path by now. A file already known keeps its active flag,
        // while an entry with the same a is replaced.
        FileEntry& file = mFiles[tag];
        file.entries[a] = Entry{const_cast<uint8_t*>(base + offset - kHeaderSize), b};
        any = true;
    }
    return any;
}

bool ModValRegistry::ParseTag(std::string& tag, int& a, int& b)
{
    // From the end: digits and at most one ",".
    size_t i = tag.size();
    bool comma = false;
    // Walking back from the end finds where the path stops without needing a separator. For
    // "src/a.cpp12,34" the walk halts at the last "p" with i = 9, which gives a = 12, b = 34 and
    // the path "src/a.cpp".
    while (i > 0) {
        char c = tag[i - 1];
        if (c >= '0' && c <= '9') {
            --i;
        } else if (c == ',' && !comma) {
            comma = true;
            --i;
        } else {
            break;
        }
    }
    // Either no number stands at the end, or nothing is left for the path.
    if (i == tag.size() || i == 0)
        return false;
    std::string numbers = tag.substr(i);
    size_t comma_at = numbers.find(',');
    if (comma_at == std::string::npos || comma_at == 0 || comma_at + 1 == numbers.size())
        return false;
    // Each number must fit an int; longer digit runs are not a tag.
    std::string first = numbers.substr(0, comma_at), second = numbers.substr(comma_at + 1);
    // Nine digits reach 999999999 at most, below the int limit of 2147483647, so atoi cannot
    // overflow.
    if (first.size() > 9 || second.size() > 9)
        return false;
    a = atoi(first.c_str());
    b = atoi(second.c_str());
    tag.resize(i);
    return true;
}

ModValue* ModValRegistry::SlotValue(const uint8_t* slot)
{
    ModValue* value = nullptr;
    // The pointer starts at the odd offset 1, so it is copied out byte by byte instead of being
    // read in place as a misaligned pointer.
    memcpy(&value, slot + 1, sizeof value);
    return value;
}

void ModValRegistry::Register(const std::string& tagText, uint8_t* slot)
{
    std::string tag = tagText;
    int a = 0, b = 0;
    if (!ParseTag(tag, a, b))
        return;
    FileEntry& file = mFiles[tag];
    file.active = true;
    // emplace leaves an entry that a scan has already made as it is. Without a scan, this is how
    // an activated slot becomes known to reloads.
    file.entries.emplace(a, Entry{slot, b});
}

ModValue* ModValRegistry::ActivateSlot(uint8_t* slot)
{
    std::string tag;
    const uint8_t* text = slot + kHeaderSize + kMarkerLength;
    // A slot whose tag does not parse stays out of mFiles, so no reload reaches it through this
    // path, but it still gets a value object below and can be read.
    if (ReadRawText(text, text + 65536, tag))
        Register(tag, slot);

    // Each value is allocated on its own because slots keep raw pointers to it; values held
    // directly in the vector would move when it grows.
    mValues.push_back(std::make_unique<ModValue>());
    ModValue* value = mValues.back().get();
    // Slots live in writable data, so no protection change is needed.
    memcpy(slot + 1, &value, sizeof value);
    // Cleared only after the pointer is in place: readers test this flag first and then follow the
    // pointer.
    slot[0] = 0;
    return value;
}

void ModValRegistry::Store(uint8_t* slot, const ModValue& parsed)
{
    // A reload may reach a constant before the code has read it; activating it here keeps the new
    // value ready for that first read. Register may then touch mFiles while ReloadAll is iterating
    // over it, which is fine because inserting into a std::map keeps its iterators valid.
    ModValue* value = SlotIsInactive(slot) ? ActivateSlot(slot) : SlotValue(slot);
    if (!value)
        value = ActivateSlot(slot);
    value->integer = parsed.integer;
    value->real = parsed.real;
    // ModVal returns pointers into this text, so a pointer fetched earlier holds only until this
    // assignment.
    value->text = parsed.text;
    value->changed = 1;
}

bool ModValRegistry::ParseString(const std::string& text, std::string& value)
{
    if (text.empty() || text[0] != '"')
        return false;
    std::string out;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // The output is written only once the closing quote is found, so a failed parse leaves
            // it untouched. Whatever follows the quote is ignored.
            value = out;
            return true;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // Steps onto the escaped character; a backslash that ends the text has none, and the parse
        // fails.
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        // Other escapes, such as \x41, are refused and not stored as wrong text.
        default: return false;
        }
    }
    return false;
}

bool ModValRegistry::ParseInt(const std::string& text, int32_t& value) const
{
    size_t i = 0;
    if (!text.empty() && (CharIsAlpha((unsigned char)text[0]) || text[0] == '_')) {
        while (i < text.size() && IsIdentChar(text[i]))
            ++i;
        auto it = mNamedConstants.find(text.substr(0, i));
        // The name must be registered and directly followed by ")", so an expression such as
        // NAME+1 is refused.
        if (it == mNamedConstants.end() || i >= text.size() || text[i] != ')')
            return false;
        value = it->second;
        return true;
    }

    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    uint64_t magnitude = 0;
    size_t digits = 0;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        // Hexadecimal: any 32-bit pattern.
        i += 2;
        for (; i < text.size(); ++i, ++digits) {
            char c = text[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                break;
            magnitude = magnitude * 16 + uint64_t(d);
            // Checked after each digit, so the 64-bit magnitude cannot overflow however many
            // digits follow.
            if (magnitude > 0xFFFFFFFFull)
                return false;
        }
        if (digits == 0 || i >= text.size() || text[i] != ')')
            return false;
        uint32_t bits = uint32_t(magnitude);
        // The bits are taken as they stand: 0xFFFFFFFF gives -1, and so does -0x1 through the
        // unsigned subtraction.
        value = int32_t(negative ? 0u - bits : bits);
        return true;
    }
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        magnitude = magnitude * 10 + uint64_t(text[i] - '0');
        // The limit is one above the largest int so that -2147483648 can pass; the same number
        // without the minus is refused further down.
        if (magnitude > 2147483648ull)
            return false;
    }
    // For "2.5)" the digits stop at the ".", so this returns false and ReloadFile goes on to
    // ParseDouble.
    if (digits == 0 || i >= text.size() || text[i] != ')')
        return false;
    if (!negative && magnitude > 2147483647ull)
        return false;
    // Negating in 64 bits keeps -2147483648 from overflowing on the way.
    value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return true;
}

bool ModValRegistry::ParseDouble(const std::string& text, double& value)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    // A digit must come before the point, so ".5)" is refused while "5.)" passes. Exponents are
    // refused as well, since "1e5)" stops at the "e".
    if (i == digitsStart)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    }
    size_t numberEnd = i;
    if (i < text.size() && text[i] == 'f')
        ++i;
    if (i >= text.size() || text[i] != ')')
        return false;
    // Only the part before the suffix is converted: "2.5f)" hands "2.5" to strtod.
    double parsed = strtod(text.substr(0, numberEnd).c_str(), nullptr);
    // A digit run too long for a double becomes infinity and is refused.
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ModValRegistry::ReloadFile(const std::string& path, FileEntry& file)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        ShowBox("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!", plat::MB_ICONERROR);
        return false;
    }
    auto fail = [&path](const char* format, int line) {
        ShowBox(StrFormat(format, path.c_str(), line), "MODVAL ERROR", plat::MB_ICONERROR);
        return false;
    };

    enum class State { Code, String, CharLiteral, LineComment, BlockComment };
    State state = State::Code;
    // Entries are ordered by a, which rises through the file, so this iterator and the line reader
    // move forward together and never go back.
    auto it = file.entries.begin();
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // text files read as the system reads text

        if (state == State::LineComment) {
            // A comment line ending in "\" continues on the next line.
            if (!EndsWithBackslash(line))
                state = State::Code;
            continue;
        }

        bool inNumber = false; // inside a number, "'" separates digits
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (state == State::String || state == State::CharLiteral) {
                char quote = state == State::String ? '"' : '\'';
                if (c == '\\')
                    i += 2; // a backslash escapes the next character (or the line end)
                else {
                    if (c == quote)
                        state = State::Code;
                    ++i;
                }
                continue;
            }
            if (state == State::BlockComment) {
                size_t close = line.find("*/", i);
                if (close == std::string::npos) {
                    i = line.size();
                } else {
                    i = close + 2;
                    state = State::Code;
                }
                continue;
            }

            // Code.
            char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (c == '"') {
                state = State::String;
                inNumber = false;
                ++i;
                continue;
            }
            // In 1'000 the apostrophe separates digits; taking it as a quote would open a
            // character literal and hide the code after it.
            if (c == '\'' && !inNumber) {
                state = State::CharLiteral;
                ++i;
                continue;
            }
            if (c == '/' && next == '/') {
                if (EndsWithBackslash(line))
                    state = State::LineComment;
                break;
            }
            if (c == '/' && next == '*') {
                state = State::BlockComment;
                inNumber = false;
                i += 2;
                continue;
            }
            if (inNumber) {
                if (!(IsIdentChar(c) || c == '.' || c == '\''))
                    inNumber = false;
            } else if (c >= '0' && c <= '9' && (i == 0 || !IsIdentChar(line[i - 1]))) {
                // A digit that follows an identifier character does not start a number: in u8'a'
                // the 8 belongs to the prefix, so the apostrophe still opens a literal.
                inNumber = true;
            }

            if (c == '(') {
                // The character before the M must exist and must not be a letter: "x = M(5)" is a
                // mark, "RAM(5)" is not, and neither is an M in the first column. The second form
                // takes M1( to M9(.
                bool mark = (i >= 2 && line[i - 1] == 'M' && !CharIsAlpha((unsigned char)line[i - 2])) ||
                            (i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' &&
                             !CharIsAlpha((unsigned char)line[i - 3]));
                if (mark) {
                    while (it != file.entries.end() && it->second.line < lineNo)
                        ++it;
                    if (it != file.entries.end() && it->second.line == lineNo) {
                        uint8_t* slot = it->second.slot;
                        ++it;
                        // Only the rest of this line is handed to the parsers, so the value must
                        // stand on the same line as its mark.
                        std::string rest = line.substr(i + 1);
                        // A fresh object for each mark leaves the fields that are not parsed at
                        // zero or empty when Store copies all three.
                        ModValue parsed;
                        if (ParseString(rest, parsed.text)) {
                        } else if (ParseInt(rest, parsed.integer)) {
                        } else if (ParseDouble(rest, parsed.real)) {
                        } else {
                            return fail("ERROR in %s on line %d.  Parsing Error.", lineNo);
                        }
                        Store(slot, parsed);
                    }
                }
            }
            // Goes on right after the "(", so a text value is then passed over as a literal and an
            // "M(" inside it is not taken for a mark.
            ++i;
        }

        // On a 10-character line, an escape that starts at index 9 leaves i at 11 and the literal
        // goes on to the next line. An unclosed literal that leaves i at 10 is an error.
        if (state == State::String || state == State::CharLiteral) {
            // Only an escaped line end continues a literal; i ran past the end then.
            if (i <= line.size())
                return fail("ERROR in %s on line %d: Error parsing quotes", lineNo);
        }
    }

    // The text ended inside a literal or comment. Values stored on the way here stay stored.
    switch (state) {
    case State::String:
    case State::CharLiteral: return fail("ERROR in %s on line %d: Error parsing quotes", lineNo);
    case State::LineComment: return fail("ERROR in %s on line %d: Error parsing c++ comment", lineNo);
    case State::BlockComment: return fail("ERROR in %s on line %d: Error parsing c comment", lineNo);
    case State::Code: break;
    }
    return true;
}

bool ModValRegistry::ReloadAll()
{
    // The first reload takes the program file's time as its baseline, so a source saved after the
    // build counts as changed. A non-zero time set beforehand skips this step and the scan.
    if (mReferenceTime == 0) {
        mReferenceTime = GetFileTimeSeconds(ProgramFilePath());
        ScanMemory();
    }

    bool changed = false;
    std::string parsed;
    for (auto& [path, file] : mFiles) {
        if (!file.active)
            continue;
        uint32_t t = GetFileTimeSeconds(path);
        // Times only decide the result; every active file is parsed either way. From a reference
        // of 100, files at 150 and 120 raise it to 150, and the second is still read although it
        // no longer counts as newer.
        if (t > mReferenceTime) {
            mReferenceTime = t;
            changed = true;
        }
        if (!parsed.empty())
            parsed += "\r\n  ";
        parsed += path;
        // The first failure ends the reload, so the files after this one in path order are not
        // read.
        if (!ReloadFile(path, file))
            return false;
    }
    if (changed)
        return true;
    // The values were parsed and stored even so; only the result says that no file was newer.
    ShowBox("WARNING: No file changes detected.  Files parsed: \r\n  " + (parsed.empty() ? std::string("none") : parsed),
            "MODVAL WARNING!", plat::MB_ICONWARNING);
    return false;
}

uint32_t GetFileTimeSeconds(const std::string& path)
{
    struct stat st;
    // The 0 is never above the reference time, so a missing source does not count as changed;
    // ReloadFile reports it when it fails to open the file.
    if (path.empty() || stat(NativePath(path).c_str(), &st) != 0)
        return 0;
    return uint32_t(st.st_mtime);
}

} // namespace Zelk
