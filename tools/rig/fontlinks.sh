#!/usr/bin/env bash
# Gives the rig's CJK font (fonts-wqy-microhei, tools/deps.sh) to the program's faces, in the prefix
# of the loaded rig env, as Windows gives them its own CJK fonts: without it every Chinese, Japanese
# or Korean character would be drawn as a box.
# - Static texts, buttons and our own painting draw through GDI, which follows the font links of the
#   face (Tahoma, the dialog font "MS Shell Dlg" stands for). A face's bold is linked under its own
#   name.
# - Edit and combo boxes draw through Uniscribe. Windows' Uniscribe follows the same links; Wine's
#   takes its fallback face for the script instead, SimSun for kana and Han (Hangul is drawn by the
#   links). Windows ships SimSun as a CJK font; here it stands for the rig's one.
#
# Wine writes its own links afresh in the first process that starts under another code page than
# the last one (the installer's language tests run under other locales), so start.sh runs this
# once and tests that draw CJK texts run it again first. Each write is its own process: the first
# one already sees the current code page, so nothing writes over the links after it.
set -euo pipefail
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in Tahoma "Tahoma Bold" "Microsoft Sans Serif" "Segoe UI" "Segoe UI Bold"; do
    wine reg add "$key" /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
done
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v SimSun \
    /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
