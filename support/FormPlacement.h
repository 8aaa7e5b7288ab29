// A window as the settings store saves and restores its place (TAppIni::SaveFormPlacement): the
// framework's forms implement it, so neither the store nor the framework knows the other.
#pragma once

#include <string>
#include <vector>

struct PlacementRect {
    int left = 0, top = 0, width = 0, height = 0;
};

class FormPlacement {
public:
    virtual ~FormPlacement() = default;
    virtual std::wstring PlacementClassName() const = 0; // the prefix used when none is given
    virtual bool IsMaximized() const = 0;
    virtual PlacementRect CurrentBounds() const = 0; // left, top, width, height now
    virtual PlacementRect NormalBounds() const = 0;  // the normal-position rectangle
    virtual void SetBounds(const PlacementRect& bounds) = 0;
    virtual bool IsScreenCentred() const = 0; // set to be centred on the screen or desktop
    virtual void UseDesignedPositionCentredInWorkArea() = 0;
    virtual bool HasMaximizeButton() const = 0;
    virtual void SetMaximized(bool maximized) = 0; // maximize, or set to normal
    // The work areas of the monitors there now, in the coordinates of the bounds; none known: the
    // restored bounds are taken as they are.
    virtual std::vector<PlacementRect> WorkAreas() const { return {}; }
};
