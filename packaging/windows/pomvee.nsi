; The Windows installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Pomvee. The saves in AppData\Roaming belong to the
; user and are never touched, not even by the uninstaller.
;
; makensis -DVERSION=x.y.z -DSTAGE=<folder with the programs and DLLs>
;          -DICON=<pomvee.ico> -DOUTFILE=<setup.exe> pomvee.nsi

; The programs are 64-bit, and so is the installer (it also runs where no
; 32-bit subsystem is installed, as in a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | ICON | OUTFILE
  !error "VERSION, STAGE, ICON and OUTFILE must be defined"
!endif

!define PRODUCT "Pomvee"
!define PUBLISHER "orvik"
!define APP_ID "com.orvik.pomvee"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; Windows' own on/off switch for each sign-in entry (Settings, Startup apps).
; It belongs to the user: nothing here writes it, and an update keeps it.
!define STARTUP_APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "Win\COM.nsh"
!include "Win\Propkey.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\pomvee.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"

; Set when the program was running before an update, to start it again after.
Var PetWasRunning
Var StandaloneWasRunning

; Ends a running EXE before its files are replaced or removed. A program that
; has its hand-over window (class CLASS) is asked with `EXE --quit`, which
; saves the pet, ends it and waits for the end, within its own time limit;
; whatever still runs then (a hung program, an older one without the window)
; is ended by force. Last, waits until the file can be written: a process
; holds its image until it is fully gone. OUT is 1 when something ran.
!macro EndRunningProgram EXE CLASS OUT
  StrCpy ${OUT} 0
  FindWindow $R0 "${CLASS}"
  ${If} $R0 <> 0
    StrCpy ${OUT} 1
    ExecWait '"$INSTDIR\${EXE}" --quit' $R1
  ${EndIf}
  nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM ${EXE}'
  Pop $R1
  ${If} $R1 == 0
    StrCpy ${OUT} 1
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${EXE}"
    StrCpy $R2 0
    ${Do}
      ClearErrors
      FileOpen $R3 "$INSTDIR\${EXE}" a
      ${IfNot} ${Errors}
        FileClose $R3
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
      ${If} $R2 >= 100
        ${Break}
      ${EndIf}
      Sleep 100
    ${Loop}
  ${EndIf}
!macroend

; Gives the shortcut LNK the program's identity (its AppUserModelID), the same
; one the program sets on itself, so that Windows groups its windows under the
; shortcut and shows notifications as "Pomvee" with its icon.
!macro SetShortcutAppId LNK
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${If} $1 P<> 0
      ${IPersistFile::Load} $1 '("${LNK}",0)'
      ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
      ${If} $2 P<> 0
        System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r3'
        System::Call '*(&i2 ${VT_LPWSTR}, &i6, w "${APP_ID}")p.r4'
        ${IPropertyStore::SetValue} $2 '($3,$4)'
        ${IPropertyStore::Commit} $2 ""
        System::Free $3
        System::Free $4
        ${IUnknown::Release} $2 ""
        ${IPersistFile::Save} $1 '("${LNK}",1)'
      ${EndIf}
      ${IUnknown::Release} $1 ""
    ${EndIf}
    ${IUnknown::Release} $0 ""
  ${EndIf}
!macroend

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetShellVarContext current
  ; A running pet holds its files open: it saves and ends before any is replaced.
  !insertmacro EndRunningProgram pomvee.exe "${APP_ID}.instance" $PetWasRunning
  !insertmacro EndRunningProgram pomvee-standalone.exe "${APP_ID}-standalone.instance" $StandaloneWasRunning
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pomvee.exe" "" "$INSTDIR\pomvee.exe" 0
  !insertmacro SetShortcutAppId "$SMPROGRAMS\${PRODUCT}.lnk"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pomvee.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Start ${PRODUCT} when I sign in" SecAutostart
  ; Started at sign-in, it shows its window without taking the keyboard.
  WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\pomvee.exe" --background'
SectionEnd

; After an update, what ran before runs again, in the background.
Section "-Restart"
  ${If} $PetWasRunning == 1
    Exec '"$INSTDIR\pomvee.exe" --background'
  ${EndIf}
  ${If} $StandaloneWasRunning == 1
    Exec '"$INSTDIR\pomvee-standalone.exe" --background'
  ${EndIf}
SectionEnd

; An update keeps the user's choice: a sign-in entry removed since is not
; brought back, not even by a silent update.
Function .onInit
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    ClearErrors
    ReadRegStr $1 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} ${Errors}
      !insertmacro UnselectSection ${SecAutostart}
    ${EndIf}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "The pet, its tray icon and the stand-alone program."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAutostart} "Start ${PRODUCT} in the background each time you sign in."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  SetShellVarContext current
  !insertmacro EndRunningProgram pomvee.exe "${APP_ID}.instance" $0
  !insertmacro EndRunningProgram pomvee-standalone.exe "${APP_ID}-standalone.instance" $0
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegValue HKCU "${STARTUP_APPROVED_KEY}" "${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only the program folder: the saves live in AppData\Roaming\${APP_ID}.
  RMDir /r "$INSTDIR"
SectionEnd
