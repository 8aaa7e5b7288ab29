#!/usr/bin/env bash
# Links the program's faces to the rig's CJK font (fonts-wqy-microhei, tools/deps.sh), in the prefix
# of the loaded rig env: Windows links them to its own CJK fonts, and without a link every Chinese,
# Japanese or Korean character would be drawn as a box. A face's bold is linked under its own name.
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
