#pragma once
// A player of the office day who reads only what a person sees: who waits at
// which chair and what their bubble asks for, what the boss holds, which desk
// is busy or shows a finished product, and whether the phone rings. It says
// which object to click next and where a click lands on it; the clicks go
// through the window's message queue, as a person's do.
#include <string>
#include <vector>

class GameApp;
class OfficeWorld;
class Worker;

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(GameApp* app) : mApp(app) {}

    // A chair of the office as the player sees it.
    struct Chair {
        std::string name;
        std::string wants; // empty while the client waits to be greeted
        float patience = 0;
    };
    struct Seen {
        std::vector<Chair> greet, waiting; // the least patient first
        std::vector<Worker*> workers;
    };
    Seen Look() const;

    // The next click of a player who serves the orders in view, the least
    // patient clients first: the phone, then what the boss holds to whom or
    // where it is wanted, finished orders collected, clients greeted,
    // sleepers woken, finished parts carried on, and the shelf for an order
    // nothing is under way for. Empty: nothing to do now.
    std::string NextClick() const;

    // A point of the object's click region that no widget above the office
    // covers; false when there is none.
    bool ClickPoint(const std::string& name, int& x, int& y) const;
    // A left click there, posted to the window system's queue (a move, a
    // press and a release); false when nothing of the object can be clicked.
    bool Click(const std::string& name) const;

    // The parts the player should see that are drawn as nothing: shown parts
    // of visible objects whose animation record has no picture.
    std::vector<std::string> Undrawn() const;

    // The office as the player sees it (read only).
    const OfficeWorld& World() const;

private:
    GameApp* mApp;
};
