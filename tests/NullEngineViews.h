// Engine roles that do nothing and show nothing: for tests and the benchmark, which drive the
// engine without a main window. Override what a test needs to see.
#pragma once

#include "core/Engine.h"

#include <string>
#include <vector>

class NullEngineViews : public TimerListView,
                        public TrayView,
                        public MomentWindows,
                        public AlarmDisplay,
                        public Metronome,
                        public ApplicationState {
public:
    EngineViews Views() { return {*this, *this, *this, *this, *this, *this}; }

    bool ListShowing() override { return false; }
    void ShowTickCaption(const std::wstring&) override {}
    void RepaintTimerList() override {}
    void UpdateListActions() override {}
    void UpdateTray(bool, const std::wstring&) override {}
    std::vector<std::wstring> Ids() const override { return {}; }
    void ShowMoment(size_t, DateTime) override {}
    void Rebuild() override {}
    void ShowAlarm(const std::wstring&) override {}
    bool Visible() override { return false; }
    void UpdateAlarmClock() override {}
    void PlayMetronomeTick() override {}
    bool ApplicationEnding() override { return false; }
};
