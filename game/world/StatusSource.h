#pragma once
// What the status indicators ask of the object they watch (clients, workers,
// the phone): whether the status shows, whether it is hovered, whether the
// boss carries its order, its meter value, its bubble word and its product.
#include <string>

class OfficeWorld;
class SceneObject;

class StatusSource {
public:
    virtual ~StatusSource() = default;
    // The indicator shows the object's status.
    virtual bool IsStatusShown() const = 0;
    virtual bool IsHovered() const = 0;
    // The boss carries what the object waits for.
    virtual bool CheckOrder() const = 0;
    // The meter's value (0..100) written; true for a level, false for a
    // countdown or no meter.
    virtual bool GetMeterValue(float* value) const = 0;
    // The bubble's word written, with last set when it is the last order;
    // false when no bubble shows.
    virtual bool GetBubbleContent(bool* last, std::string* word) const = 0;
    virtual bool GetProduct(std::string* product) const = 0;
};

// An object without a status: nothing shows, nothing is hovered or carried
// for it, and it has no meter, bubble or product.
class NullStatusSource : public StatusSource {
public:
    bool IsStatusShown() const override { return false; }
    bool IsHovered() const override { return false; }
    bool CheckOrder() const override { return false; }
    bool GetMeterValue(float*) const override { return false; }
    bool GetBubbleContent(bool*, std::string*) const override { return false; }
    bool GetProduct(std::string*) const override { return false; }
};

// The source an indicator's name binds to in the world: "worker…" the worker with the
// longest name beginning it, "client…" likewise the client, "phone…" the
// phone; null (and object null) for any other name or none found.
StatusSource* FindStatusSource(const OfficeWorld& world, const std::string& indicatorName, SceneObject** object);
