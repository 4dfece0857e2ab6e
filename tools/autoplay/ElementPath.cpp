/*
 * Cuts the path at each slash and looks the pieces up in turn, each below the element found
 * before; null ends the walk.
 */
#include "tools/autoplay/ElementPath.h"

#include "game/ui/UiElement.h"

UiElement* FindElement(UiElement* from, const std::string& path)
{
    size_t start = 0;
    while (from && start <= path.size()) {
        const size_t slash = path.find('/', start);
        from = from->FindChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return from;
}
