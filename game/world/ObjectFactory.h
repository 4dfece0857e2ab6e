#pragma once
// The office's object kinds by class word: a static table of 17 rows
// searched in order, case-sensitively.
#include <string>

class OfficeWorld;
class SceneObject;

class ObjectFactory {
public:
    using Creator = SceneObject* (*)(OfficeWorld& world);
    struct Row {
        const char* classWord;
        Creator create;
    };

    // A new object of the kind made in the world, or null for a word no row
    // has.
    static SceneObject* Create(OfficeWorld& world, const std::string& classWord);
    static const Row* Rows(int& count);
};
