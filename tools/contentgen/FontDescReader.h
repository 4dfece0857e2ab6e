#pragma once
#include "framework/fonts/DescParser.h"

#include <cwctype>
#include <string>

// A reader of font descriptions over the game's own parser: it keeps the
// "Define" commands, so the commands a check reads can name lists by their
// defined names, and hands every other command to the check with its first
// word in capitals.
namespace contentgen {

class FontDescReader : public Zelk::DescParser {
public:
    bool Read(const std::wstring& text) { return ReadCommands(text); }

protected:
    // A command other than "Define": its upper-case word and its values.
    virtual bool HandleOther(const std::wstring& word, const Zelk::ListDataElement& params) = 0;

    // The list a value names (a defined name or the list itself), as one
    // element of out; false when it names none.
    bool ResolveList(const Zelk::DataElement* value, Zelk::ListDataElement& out)
    {
        Zelk::ListDataElement in;
        in.mElementVector.push_back(value->Duplicate());
        return Dereference(in, out) && out.mElementVector.size() == 1 && out.mElementVector.front()->mIsList;
    }

private:
    bool HandleCommand(const Zelk::ListDataElement& params) override
    {
        const auto& values = params.mElementVector;
        if (values.size() < 3 || values[0]->mIsList)
            return true;
        std::wstring word = static_cast<const Zelk::SingleDataElement*>(values[0])->mString;
        for (wchar_t& c : word)
            c = static_cast<wchar_t>(std::towupper(c));
        if (word != L"DEFINE" || values[1]->mIsList)
            return HandleOther(word, params);
        Zelk::ListDataElement in;
        in.mElementVector.push_back(values[2]->Duplicate());
        auto* out = new Zelk::ListDataElement();
        if (!Dereference(in, *out) || out->mElementVector.size() != 1) {
            delete out;
            return false;
        }
        Zelk::DataElement* value = out->mElementVector.front();
        out->mElementVector.clear();
        delete out;
        SetDefine(static_cast<const Zelk::SingleDataElement*>(values[1])->mString,
                  std::unique_ptr<Zelk::DataElement>(value));
        return true;
    }
};

} // namespace contentgen
