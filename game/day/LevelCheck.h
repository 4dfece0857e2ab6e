#pragma once
// What makes a level file one whose day cannot be won, looked for when the
// file is taken and before its day begins (and by the content tool on the
// data it makes): numbers whose text the readers would wrap, and a day that
// not even a perfect player could win. Each check gives why, or an empty
// text when it finds nothing.
#include "game/core/XmlFunctions.h"
#include "game/day/LevelModel.h"

#include <string>

class OfficeWorld;

// The first number of the level file (goals, times, thresholds, weights,
// walk points, flags) whose digits do not fit the field it is read into,
// named with its element.
std::string CheckLevelNumbers(const XmlNode& level);

// How long a career day lasts at the most, in seconds of day time: every
// client of its timeline comes within it. The day ends only when its last
// client has come and gone, so a client past it would keep the day open.
constexpr float kCareerDayLength = 3600.0f;

// The longest a survival stage waits for its next client, in seconds: a
// stage whose clients come later never moves on (a run ends only when its
// clients leave unserved).
constexpr float kStageClientWait = kCareerDayLength;

// A loaded day a perfect player could win, over the world the office and the
// level were taken into (the survival model for a survival level, null for
// a career one). Both kinds need the boss, and a client place with its
// clickable place wherever a client can come. A career day needs goals that
// can be played, a client in its timeline, each of a kind of the office,
// coming within kCareerDayLength (a client every events_delay_timeout at
// the soonest), with at least one order, each of which can be made (a VIP
// needs the phone), and clients who, served at once, pay the goal and the
// expert money. A survival model needs stages whose thresholds rise from 0;
// every stage client types the office has, with spawn weights of 0 or more
// and one above 0, spawn times above 0 with the least at most the most and
// the most at most kStageClientWait,
// probabilities within 0..1, an order template the level has that always
// gives an order, every order it can give made with what the level has or
// brings by then, and clients who pay, so the next stage's money comes.
// In both, every client that comes (each order a survival client can ask for
// alone; a career client's orders in turn) keeps some patience at whichever
// place it comes to while a perfect player serves it: the boss at its place
// when it names the order, walking at boss_move_speed to where the order is
// made and back, each worker making at its quickest.
// Gives why not, or an empty text.
std::string CheckDayCanBeWon(const OfficeWorld& world, const SurvivalModel* survival);
