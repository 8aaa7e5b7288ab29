// An engine host that does nothing and shows nothing: for tests and the benchmark, which drive the
// engine without a main window. Override what a test needs to see.
#pragma once

#include "core/Engine.h"

#include <string>
#include <vector>

class NullEngineHost : public EngineHost {
public:
    bool ApplicationEnding() override { return false; }
    bool MainWindowVisible() override { return false; }
    void SetMainCaption(const std::wstring&) override {}
    void RepaintTimerList() override {}
    std::vector<std::wstring> FloatingWindowIds() override { return {}; }
    void ShowMoment(size_t, DateTime) override {}
    bool AlarmWindowVisible() override { return false; }
    void UpdateAlarmClock() override {}
    void PlayMetronomeTick() override {}
    void ShowAlarm(const std::wstring&) override {}
    void UpdateTray(bool, const std::wstring&) override {}
    void RebuildFloatingWindows() override {}
    void UpdateListActions() override {}
};
