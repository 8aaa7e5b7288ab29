; The Quorvant installer: a 64-bit, per-machine install into Program Files\Quorvant. makensis is
; run by the Windows build (packaging/CMakeLists.txt), which defines:
;   VERSION (1.2.0.0), PRODUCT_VERSION (1.2.0, the version users see), OUTFILE, BUNDLE (the program
;   folder as built), ICON, WIZARD_BITMAP (the welcome and finish pages' picture, 164x314),
;   PRODUCT_SITE (the product's web site), SIGN (a command that signs the file %1; it does nothing
;   without a certificate), FILE_LIST (Delete lines for the language and sound files the installer
;   puts there).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Quorvant"
!define PUBLISHER "Marrowick"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvant"
; The program's own settings key: left alone on uninstall, it holds the user's timers.

Name "${PRODUCT}"
Caption "${PRODUCT} ${PRODUCT_VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${PRODUCT_VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!ifdef SIGN
    !finalize '${SIGN}'
    !uninstfinalize '${SIGN}'
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

; MUI gives most pages the caption " ", which the window's title would end with: their show
; functions set the title alone.
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetTitle
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetTitle
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.SetTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.SetTitle
!insertmacro MUI_UNPAGE_INSTFILES

; Every language the program ships that NSIS has; the first is the fallback. The installer and
; the uninstaller follow the system's language on their own.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "Ukrainian"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"

Var WasRunning

Function SetTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${PRODUCT} ${PRODUCT_VERSION}"
FunctionEnd
Function un.SetTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^UninstallCaption)"
FunctionEnd

; Ends the instance that runs from the install folder, if there is one: the program started with
; CLOSE asks it to save and end; its process is then waited for, so its files can be replaced.
; $WasRunning is 1 when one was running. Extra arguments for the closing start in $R9.
!macro CloseRunningProgram un
Function ${un}CloseRunningProgram
    StrCpy $WasRunning 0
    StrCpy $0 0
    StrCpy $R8 0
    ${Do}
        FindWindow $0 "TMainForm" "" 0 $0
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1) i'
        ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
        System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i r1) p .r2'
        ${If} $2 P<> 0
            StrCpy $3 ""
            System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i ${NSIS_MAX_STRLEN}) i .r4'
            ${If} $3 == "$INSTDIR\Quorvant.exe"
            ${AndIf} $R8 P= 0
                StrCpy $R8 $2
                StrCpy $WasRunning 1
            ${Else}
                System::Call 'kernel32::CloseHandle(p r2)'
            ${EndIf}
        ${EndIf}
    ${Loop}
    ${If} ${FileExists} "$INSTDIR\Quorvant.exe"
        ExecWait '"$INSTDIR\Quorvant.exe" -close$R9'
    ${EndIf}
    ${If} $R8 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p R8, i 30000) i'
        System::Call 'kernel32::CloseHandle(p R8)'
    ${EndIf}
FunctionEnd
!macroend
!insertmacro CloseRunningProgram ""
!insertmacro CloseRunningProgram "un."

; Starts the installed program for the user. An elevated installer hands the start to the
; user's shell so the program does not run with the installer's rights; where there is no such
; split (Wine) it starts it directly.
Function StartProgram
    ReadRegStr $0 HKLM "Software\Wine" ""
    ${If} ${Errors}
    ${AndIf} ${FileExists} "$WINDIR\explorer.exe"
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\Quorvant.exe"'
    ${Else}
        Exec '"$INSTDIR\Quorvant.exe"'
    ${EndIf}
FunctionEnd

Section "Quorvant" SecProgram
    SectionIn RO
    SetShellVarContext all
    SetRegView 64
    StrCpy $R9 ""
    Call CloseRunningProgram

    SetOutPath "$INSTDIR"
    File "${BUNDLE}\Quorvant.exe"
    File "${BUNDLE}\KxBringWindow.exe"
    File "${BUNDLE}\basswma.dll"
    File "${BUNDLE}\bassflac.dll"
    SetOutPath "$INSTDIR\Langs"
    File "${BUNDLE}\Langs\*.txt"
    SetOutPath "$INSTDIR\Sounds"
    File "${BUNDLE}\Sounds\*.mp3"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Quorvant.exe" "" "$INSTDIR\Quorvant.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${PRODUCT_SITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${PRODUCT_SITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvant.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; An update of a running program starts it again.
    ${If} $WasRunning == 1
        Call StartProgram
    ${EndIf}
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    SetRegView 64
    ; The closing start also removes the user's autostart entry (UNINSTALL).
    StrCpy $R9 " -uninstall"
    Call un.CloseRunningProgram

    Delete "$INSTDIR\Quorvant.exe"
    Delete "$INSTDIR\KxBringWindow.exe"
    Delete "$INSTDIR\basswma.dll"
    Delete "$INSTDIR\bassflac.dll"
    ; Only the files the installer put there: sounds a user added stay, and so do their folders.
    !include "${FILE_LIST}"
    RMDir "$INSTDIR\Langs"
    RMDir "$INSTDIR\Sounds"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Function .onInit
    SetRegView 64
FunctionEnd
