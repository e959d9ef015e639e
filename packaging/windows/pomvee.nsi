; The Windows installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Pomvee. The saves in AppData\Roaming belong to the
; user and are never touched, not even by the uninstaller.
;
; makensis -DVERSION=x.y.z -DSTAGE=<folder with the programs and DLLs>
;          -DFILES=<files.nsh> -DICON=<pomvee.ico> -DOUTFILE=<setup.exe> pomvee.nsi
;
; FILES (written by scripts/package-windows.sh from the staged folder) names
; every file of the program: the installer writes those, the uninstaller
; deletes those and nothing else, so a folder the user chose keeps whatever
; else it holds.
;
; Options besides /S and /D=: /SIGNIN=yes or /SIGNIN=no sets the "start at
; sign-in" choice (without it: on for a first install; an update keeps
; whether the sign-in entry is there).

; The programs are 64-bit, and so is the installer (it also runs where no
; 32-bit subsystem is installed, as in a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | FILES | ICON | OUTFILE
  !error "VERSION, STAGE, FILES, ICON and OUTFILE must be defined"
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
!include "nsDialogs.nsh"
!include "WinMessages.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\pomvee.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"
!define MUI_FINISHPAGE_TEXT "$FinishText"

; Set when the program was running before an update, to start it again after.
Var PetWasRunning
Var StandaloneWasRunning
; 1 when this setup runs with administrator rights the user's desktop lacks
; ("Run as administrator"): a pet it started would have them too, and the
; user's own starts could neither reach it nor end it. It starts none.
Var RunsAsAdministrator
Var FinishText
; ProcessesOfImage's input and answer.
Var ImagePath
Var ImageMode
Var ImageCount

!include "${FILES}"

; Counts the processes whose program is the file ImagePath (a full path;
; names compare without regard to case) into ImageCount; with ImageMode
; "end", ends each of them and waits for it. Another folder's copy of the
; same program (a portable one) is not touched.
!macro ProcessesOfImageFunction UN
Function ${UN}ProcessesOfImage
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $ImageCount 0
  ; TH32CS_SNAPPROCESS
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0)p.r0'
  ${If} $0 P<> -1
    ; A PROCESSENTRY32W: its size first, the process id at offset 8.
    System::Alloc 568
    Pop $1
    System::Call '*$1(i 568)'
    System::Call 'kernel32::Process32FirstW(p r0, p r1)i.r2'
    ${DoWhile} $2 <> 0
      System::Call '*$1(i, i, i .r3)'
      ; PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
      System::Call 'kernel32::OpenProcess(i 0x101001, i 0, i r3)p.r4'
      ${If} $4 P<> 0
        System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r5, *i ${NSIS_MAX_STRLEN})i.r6'
        ${If} $6 <> 0
        ${AndIf} $5 == $ImagePath
          IntOp $ImageCount $ImageCount + 1
          ${If} $ImageMode == "end"
            System::Call 'kernel32::TerminateProcess(p r4, i 1)'
            System::Call 'kernel32::WaitForSingleObject(p r4, i 5000)'
          ${EndIf}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r4)'
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r0, p r1)i.r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro ProcessesOfImageFunction ""
!insertmacro ProcessesOfImageFunction "un."

; Ends the running EXE of this folder before its files are replaced or
; removed, and no other: a copy of the program elsewhere (a portable one) runs
; on. One that runs is asked with `EXE --quit`, which saves the pet, ends it
; and waits for the end, within its own time limit; whatever of this folder
; still runs then (a hung program, an older one without the quit request) is
; ended by force. Last, waits until the file can be written: a process holds
; its image until it is fully gone. OUT is 1 when something ran. UN is "" in
; the installer and "un." in the uninstaller.
!macro EndRunningProgram UN EXE OUT
  StrCpy ${OUT} 0
  StrCpy $ImagePath "$INSTDIR\${EXE}"
  StrCpy $ImageMode "count"
  Call ${UN}ProcessesOfImage
  ${If} $ImageCount > 0
    StrCpy ${OUT} 1
    ExecWait '"$INSTDIR\${EXE}" --quit' $R1
    StrCpy $ImageMode "end"
    Call ${UN}ProcessesOfImage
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

; The install folder always ends in \${PRODUCT}: a folder picked by typing
; (or /D=) gets it appended, as Browse does, so that the program never lands
; loose in a folder of the user's.
!macro ProgramFolderFunction UN
Function ${UN}EnsureProgramFolder
  Push $0
  ${Do}
    StrCpy $0 $INSTDIR 1 -1
    ${If} $0 == "\"
      StrCpy $INSTDIR $INSTDIR -1
    ${Else}
      ${Break}
    ${EndIf}
  ${Loop}
  ${GetFileName} $INSTDIR $0
  ${If} $0 != "${PRODUCT}"
    StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
  ${EndIf}
  Pop $0
FunctionEnd
!macroend
!insertmacro ProgramFolderFunction ""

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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE EnsureProgramFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetShellVarContext current
  Call EnsureProgramFolder
  ; A running pet holds its files open: it saves and ends before any is replaced.
  !insertmacro EndRunningProgram "" pomvee.exe $PetWasRunning
  !insertmacro EndRunningProgram "" pomvee-standalone.exe $StandaloneWasRunning
  !insertmacro InstallProgramFiles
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

; Unticked, the sign-in entry goes, with Windows' switch for it: an update
; that is told "no" leaves none behind.
Section "-Sign-in choice"
  ${IfNot} ${SectionIsSelected} ${SecAutostart}
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    DeleteRegValue HKCU "${STARTUP_APPROVED_KEY}" "${PRODUCT}"
  ${EndIf}
SectionEnd

; After an update, what ran before runs again, in the background; not from a
; setup run as administrator (see RunsAsAdministrator).
Section "-Restart"
  ${If} $RunsAsAdministrator == 1
    ${If} $PetWasRunning == 1
    ${OrIf} $StandaloneWasRunning == 1
      DetailPrint "Started with administrator rights: start ${PRODUCT} from the Start menu."
    ${EndIf}
    Return
  ${EndIf}
  ${If} $PetWasRunning == 1
    Exec '"$INSTDIR\pomvee.exe" --background'
  ${EndIf}
  ${If} $StandaloneWasRunning == 1
    Exec '"$INSTDIR\pomvee-standalone.exe" --background'
  ${EndIf}
SectionEnd

; Whether this setup has rights the user's desktop lacks: its own token is
; elevated and the shell's (the process of the desktop's shell window, which
; runs as the user signed in) is not. Where the shell runs elevated too (user
; account control off) a pet started here has no more rights than any other.
Function CheckAdministratorRights
  StrCpy $RunsAsAdministrator 0
  ; TokenElevation (20) of this process; TOKEN_QUERY (8)
  System::Call 'advapi32::OpenProcessToken(p -1, i 8, *p .r0)i.r1'
  ${If} $1 == 0
    Return
  ${EndIf}
  System::Call 'advapi32::GetTokenInformation(p r0, i 20, *i .r2, i 4, *i .r3)i.r1'
  System::Call 'kernel32::CloseHandle(p r0)'
  ${If} $1 == 0
  ${OrIf} $2 == 0
    Return
  ${EndIf}
  System::Call 'user32::GetShellWindow()p.r0'
  ${If} $0 P= 0
    Return
  ${EndIf}
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)i'
  ; PROCESS_QUERY_LIMITED_INFORMATION
  System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r1)p.r4'
  ${If} $4 P= 0
    Return
  ${EndIf}
  System::Call 'advapi32::OpenProcessToken(p r4, i 8, *p .r0)i.r1'
  System::Call 'kernel32::CloseHandle(p r4)'
  ${If} $1 == 0
    Return
  ${EndIf}
  System::Call 'advapi32::GetTokenInformation(p r0, i 20, *i .r2, i 4, *i .r3)i.r1'
  System::Call 'kernel32::CloseHandle(p r0)'
  ${If} $1 <> 0
  ${AndIf} $2 == 0
    StrCpy $RunsAsAdministrator 1
  ${EndIf}
FunctionEnd

; An update keeps the user's choice: a sign-in entry removed since is not
; brought back, not even by a silent update. /SIGNIN= says it outright.
Function .onInit
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    ClearErrors
    ReadRegStr $1 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} ${Errors}
      !insertmacro UnselectSection ${SecAutostart}
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/SIGNIN=" $1
  ${IfNot} ${Errors}
    ${If} $1 == "no"
      !insertmacro UnselectSection ${SecAutostart}
    ${ElseIf} $1 == "yes"
      !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
  ${EndIf}
  Call CheckAdministratorRights
  StrCpy $FinishText "${PRODUCT} is installed."
  ${If} $RunsAsAdministrator == 1
    StrCpy $FinishText "${PRODUCT} is installed. This setup runs with administrator rights, so it does not start ${PRODUCT}: start it from the Start menu (${PRODUCT})."
  ${EndIf}
FunctionEnd

; A setup run as administrator offers no start.
Function FinishShow
  ${If} $RunsAsAdministrator == 1
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "The pet, its tray icon and the stand-alone program."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAutostart} "Start ${PRODUCT} in the background each time you sign in."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Removes what the installer wrote and nothing else: its files by name, the
; shortcut, the sign-in entry and Windows' switch for it, the installed-apps
; entry; then each folder only if it is empty (a folder of the user's stays).
Section "Uninstall"
  SetShellVarContext current
  !insertmacro EndRunningProgram "un." pomvee.exe $0
  !insertmacro EndRunningProgram "un." pomvee-standalone.exe $0
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegValue HKCU "${STARTUP_APPROVED_KEY}" "${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The saves live in AppData\Roaming\${APP_ID} and stay.
  !insertmacro UninstallProgramFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
