/*
 * Turns a description text into commands and hands each one on. LoadDescriptor decodes the file,
 * ReadCommands cuts the text at semicolons outside quotes, ParseCommand has Tokenize build a tree
 * of tokens and lists, and the virtual HandleCommand receives that tree. Handlers call back into
 * Dereference, which replaces names by copies of stored Defines and charges what it copies to a
 * budget that ReadCommands resets for each text. A failure travels up as false and ends the
 * reading, while Error keeps its text.
 */
#include "framework/fonts/DescParser.h"

#include "framework/base/PakFileAccess.h"
#include "framework/base/StringUtil.h"
#include "framework/base/Utf16.h"

namespace Zelk {

namespace {

// A single quote outside double quotes opens or closes single quotes, and the
// other way round; true when c did.
bool ToggleQuotes(wchar_t c, bool& inSingle, bool& inDouble)
{
    if (c == L'\'' && !inDouble)
        inSingle = !inSingle;
    else if (c == L'"' && !inSingle)
        inDouble = !inDouble;
    else
        return false;
    return true;
}

} // namespace

DescParser::DescParser() = default;

DescParser::~DescParser() = default;

bool DescParser::Error(const std::wstring& text)
{
    mError = text;
    return false;
}

// The map keeps ownership: the pointer is good only until SetDefine replaces that name.
DataElement* DescParser::FindDefine(const std::wstring& name)
{
    auto it = mDefineMap.find(WStringToUpper(name));
    return it == mDefineMap.end() ? nullptr : it->second.get();
}

void DescParser::SetDefine(const std::wstring& name, std::unique_ptr<DataElement> value)
{
    mDefineMap[WStringToUpper(name)] = std::move(value);
}

bool DescParser::Build(uint64_t units)
{
    // The call that crosses the limit still adds its units, so this test catches every later one
    // and the error is reported once. With 1048570 built, adding 10 gives 1048580 and reports; the
    // next call stops here.
    if (mBuilt > kMaxBuiltSize)
        return false; // refused and reported already
    mBuilt += units;
    return mBuilt <= kMaxBuiltSize || Error(L"Description Too Large");
}

// The list (ab c) counts 1 for itself, 3 for "ab" and 2 for "c", 6 in all. The 1 per element makes
// empty lists cost something too.
uint64_t DescParser::SizeOf(const DataElement& value)
{
    if (!value.mIsList)
        return 1 + static_cast<const SingleDataElement&>(value).mString.size();
    uint64_t size = 1;
    for (const DataElement* e : static_cast<const ListDataElement&>(value).mElementVector)
        size += SizeOf(*e);
    return size;
}

// Only the first character decides, so "-abc" is immediate too: it is never looked up as a name,
// and it is left to the number readers to refuse it.
bool DescParser::IsImmediate(const std::wstring& text)
{
    if (text.empty())
        return false;
    wchar_t c = text[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

bool DescParser::LoadDescriptor(const std::string& fileName)
{
    PakFile* file = PakFOpen(fileName, "rb");
    if (!file)
        return false;
    std::u16string units;
    while (!PakFEof(file)) {
        int c = PakFGetWC(file);
        if (c == 0xFFFF)
            break;
        units.push_back(char16_t(c));
    }
    PakFClose(file);
    std::wstring text = Utf16ToWide(units);
    // Files saved with a byte-order mark carry it before the first command.
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    bool ok = ReadCommands(text);
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    return ok;
}

bool DescParser::ReadCommands(const std::wstring& text)
{
    int line = 1;
    bool atLineStart = true, inSingle = false, inDouble = false, escape = false, inComment = false;
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    mBuilt = 0;

    auto append = [&](wchar_t c) {
        // The number is taken at the first character kept, so an error in a command spread over
        // several lines names the line it starts on.
        if (mCurrentLine.empty())
            mCurrentLineNum = line;
        mCurrentLine += c;
    };
    auto runCommand = [&]() {
        bool ok = true;
        // The command must run before the line and its number are cleared, because Error may quote
        // both.
        if (!mCurrentLine.empty())
            ok = ParseCommand(mCurrentLine);
        mCurrentLine.clear();
        mCurrentLineNum = 0;
        // What follows a semicolon counts as a line start, so blanks are skipped and a "#" there
        // opens a comment. A "#" after other text of a command is an ordinary character.
        atLineStart = true;
        inSingle = inDouble = escape = inComment = false;
        return ok;
    };

    for (wchar_t c : text) {
        if (c == L'\r')
            continue;
        if (inComment) {
            if (c == L'\n') {
                inComment = false;
                atLineStart = true;
                ++line;
            }
            continue;
        }
        if (atLineStart) {
            if (c == L' ' || c == L'\t' || c == L'\n') {
                if (c == L'\n')
                    ++line;
                continue;
            }
            atLineStart = false;
            if (c == L'#') {
                inComment = true;
                continue;
            }
        }
        if (escape) {
            // The backslash is passed on with its character because Tokenize resolves escapes
            // itself; here it only keeps an escaped quote from closing the text.
            append(L'\\');
            append(c);
            escape = false;
        } else if (c == L'\\' && (inSingle || inDouble)) {
            escape = true;
        } else if (ToggleQuotes(c, inSingle, inDouble)) {
            append(c);
        } else if (c == L';' && !inSingle && !inDouble && (mCmdSep & CMDSEP_SEMICOLON)) {
            if (!runCommand())
                return false;
            continue;
        } else {
            append(c);
        }
        if (c == L'\n') {
            ++line;
            atLineStart = true;
        }
    }
    // The last command needs no semicolon.
    return runCommand();
}

bool DescParser::ParseCommand(const std::wstring& cmd)
{
    // Owns every token and frees them on return, so a handler has to copy whatever it keeps.
    ListDataElement params;
    size_t pos = 0;
    mListDepth = 0;
    if (!Tokenize(cmd, &params, false, pos))
        return false;
    if (params.mElementVector.empty())
        return true;
    // HandleCommand reads the first element as a single value without checking, and relies on this
    // test.
    if (params.mElementVector[0]->mIsList)
        return Error(L"Missing Command");
    return HandleCommand(params);
}

bool DescParser::Tokenize(const std::wstring& text, ListDataElement* list, bool inList, size_t& pos)
{
    SingleDataElement* current = nullptr;
    bool inSingle = false, inDouble = false, escape = false;
    auto append = [&](wchar_t c) {
        if (!current) {
            // The element enters the list as soon as it exists, so the list frees it if a later
            // character fails.
            current = new SingleDataElement();
            list->mElementVector.push_back(current);
        }
        current->mString += c;
    };

    while (pos < text.size()) {
        wchar_t c = text[pos++];
        if (escape) {
            append(c);
            escape = false;
        } else if (c == L'\\') {
            // Quote marks stay in the token: IsImmediate needs them to tell a text from a name.
            // Inside quotes, blanks, commas and parentheses are plain characters.
            escape = true;
        } else if (ToggleQuotes(c, inSingle, inDouble) || inSingle || inDouble) {
            append(c);
        } else if (c == L'(') {
            // A list must be separated from the token before it, so "a(b)" fails while "a (b)"
            // passes. The depth test also bounds the recursion.
            if (current || mListDepth >= kMaxListDepth)
                return Error(L"Unexpected List Start");
            auto* sub = new ListDataElement();
            list->mElementVector.push_back(sub);
            ++mListDepth;
            bool ok = Tokenize(text, sub, true, pos);
            --mListDepth;
            if (!ok)
                return false;
        } else if (c == L')') {
            if (!inList)
                return Error(L"Unexpected List End");
            // As pos is shared by reference, the caller goes on right after the ")".
            return true;
        } else if (c == L' ' || c == L'\t' || c == L'\n' || c == L',') {
            // Only ends the token, so "a,,b" gives two values and no empty one between them.
            current = nullptr;
        } else {
            append(c);
        }
    }
    if (inSingle)
        return Error(L"Unterminated Single Quotes");
    if (inDouble)
        return Error(L"Unterminated Double Quotes");
    if (inList)
        return Error(L"Unterminated List");
    return true;
}

bool DescParser::Dereference(const ListDataElement& in, ListDataElement& out)
{
    return DereferenceAt(in, out, 1);
}

bool DescParser::DereferenceAt(const ListDataElement& in, ListDataElement& out, int depth)
{
    if (depth > kMaxListDepth)
        return Error(L"Unexpected List Start");
    for (const DataElement* e : in.mElementVector) {
        if (e->mIsList) {
            // Charges the list alone; the recursive call charges its elements.
            if (!Build(1))
                return false;
            auto* sub = new ListDataElement();
            out.mElementVector.push_back(sub);
            if (!DereferenceAt(*static_cast<const ListDataElement*>(e), *sub, depth + 1))
                return false;
            continue;
        }
        const std::wstring& s = static_cast<const SingleDataElement*>(e)->mString;
        if (IsImmediate(s)) {
            if (!Build(SizeOf(*e)))
                return false;
            out.mElementVector.push_back(new SingleDataElement(WStringUnquote(s)));
            continue;
        }
        // The value is copied as stored and names inside it are not followed, so Defines cannot
        // loop here.
        DataElement* value = FindDefine(s);
        if (!value)
            return Error(L"Unable to Dereference \"" + s + L"\"");
        // In a list at depth 63 a Define of depth 1 still fits, as 63 + 1 = 64; one of depth 2 is
        // refused.
        if (value->mIsList && depth + static_cast<const ListDataElement*>(value)->Depth() > kMaxListDepth)
            return Error(L"Unexpected List Start");
        if (!Build(SizeOf(*value)))
            return false;
        out.mElementVector.push_back(value->Duplicate());
    }
    return true;
}

} // namespace Zelk
