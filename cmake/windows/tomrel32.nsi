; The installer of the window program for Windows, in Japanese: the files of
; the ZIP package (the folder STAGE) under Program Files, for all users or
; for the current user only; a Start-menu entry; the program offered under
; "Open with" for .txt files, without becoming their default; an uninstaller
; that removes all of it. On request (a component, off by default) it adds
; the program's folder to the PATH (the system's for all users, the user's
; own for the current user), so that tomrel32-convert runs from any command
; prompt. /S installs and uninstalls silently; /AllUsers
; and /CurrentUser choose the mode on the command line, /AddToPath the PATH
; entry.
;   makensis -DVERSION=1.1.0.0 -DSTAGE=folder -DOUTFILE=setup.exe -DICON=tomrel32.ico tomrel32.nsi

!ifndef VERSION | STAGE | OUTFILE | ICON
  !error "VERSION, STAGE, OUTFILE and ICON must be defined"
!endif

; A 64-bit installer for the 64-bit program: it needs no 32-bit subsystem
; (WOW64), and it sees Program Files and the registry as the program does.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
Name "TomRel32"
Caption "TomRel32 ${VERSION} セットアップ"
OutFile "${OUTFILE}"
BrandingText "TomRel32 ${VERSION}"

; Where Windows lists the program for uninstalling; it also tells a later
; setup or the uninstaller where and for whom the program was installed.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TomRel32"
; The file type "Open with" offers the program for, and the program's entry.
!define PROGID "TomRel32.ViewText"
!define APPLICATION_KEY "Software\Classes\Applications\tomrel32.exe"
; The environments whose Path the PATH component extends, under SHCTX: the
; system's for all users, whose uninstaller any administrator may run, and
; the user's own for the current user.
!define SYSTEM_ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define USER_ENVIRONMENT_KEY "Environment"
Var EnvironmentKey
!define /math PATH_LENGTH_LIMIT ${NSIS_MAX_STRLEN} - 2

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "TomRel32"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "TomRel32 のセットアップには管理者の権限が必要です。"
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "TomRel32 のセットアップには Power Users 以上の権限が必要です。"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "このユーザーには、すべてのユーザーのために TomRel32 をインストールする権限がありません。"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tomrel32.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "トムレル３２"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "TomRel32 セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "MIT License"

; The keys above the setup's own that it may have to create, children before
; their parents. The setup records in its uninstall key which of them were
; not there, and the uninstaller removes those (when they are empty again)
; and no other: Windows and other programs keep theirs.
!macro FOR_EACH_PARENT_KEY action
  !insertmacro ${action} "Software\Classes\.txt\OpenWithProgids" $R1
  !insertmacro ${action} "Software\Classes\.txt" $R2
  !insertmacro ${action} "Software\Classes\Applications" $R3
  !insertmacro ${action} "Software\Classes" $R4
  !insertmacro ${action} "Software\Microsoft\Windows\CurrentVersion\Uninstall" $R5
!macroend
; (EnumRegKey fails only where the key cannot be opened.)
!macro NOTE_IF_MISSING key flag
  ClearErrors
  EnumRegKey $0 SHCTX "${key}" 0
  ${If} ${Errors}
    StrCpy ${flag} 1
  ${Else}
    StrCpy ${flag} 0
  ${EndIf}
!macroend
; A record stays from an earlier setup of the same program: the key it
; names was created by that one.
!macro RECORD_IF_CREATED key flag
  ${If} ${flag} == 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "Created ${key}" 1
  ${EndIf}
!macroend
!macro READ_RECORD key flag
  ReadRegDWORD ${flag} SHCTX "${UNINSTALL_KEY}" "Created ${key}"
!macroend
!macro REMOVE_IF_CREATED key flag
  ${If} ${flag} == 1
    DeleteRegKey /ifempty SHCTX "${key}"
  ${EndIf}
!macroend

Section "TomRel32（必須）" SectionProgram
  SectionIn RO
  !insertmacro FOR_EACH_PARENT_KEY NOTE_IF_MISSING
  SetOutPath "$INSTDIR"
  File "${STAGE}\tomrel32.exe"
  File "${STAGE}\tomrel32-convert.exe"
  File "${STAGE}\tomrel32.html"
  File "${STAGE}\readme.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${STAGE}\licenses\Qt.txt"
  File "${STAGE}\licenses\Qt-copyright.txt"
  File "${STAGE}\licenses\LGPL-3.txt"
  File "${STAGE}\licenses\GPL-3.txt"
  File "${STAGE}\licenses\mingw-w64-copyright.txt"
  SetOutPath "$INSTDIR\translations"
  File "${STAGE}\translations\qtbase_ja.qm"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\TomRel32.lnk" "$INSTDIR\tomrel32.exe" "" "$INSTDIR\tomrel32.exe" 0 \
    SW_SHOWNORMAL "" "ノーツビューのテキストファイルをＣＳＶファイルに変換します"

  ; "Open with" for .txt: a file type of the program's own, listed among the
  ; types .txt files may open with, and the program's entry naming .txt as
  ; supported. The default program of .txt files stays as it was.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "ノーツビューのテキストファイル"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\tomrel32.exe",0'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\tomrel32.exe" "%1"'
  WriteRegNone SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROGID}"
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "TomRel32"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\tomrel32.exe" "%1"'
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" ".txt" ""

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "TomRel32"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "TomRel32"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\tomrel32.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, what Windows shows as the program's size.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  !insertmacro FOR_EACH_PARENT_KEY RECORD_IF_CREATED

  ; Explorer reads the "Open with" lists again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "コマンドライン版を PATH に追加（tomrel32-convert をどこからでも実行）" SectionPath
  Call AddToPath
SectionEnd

; Qt 6 runs on 64-bit Windows 10 or later only (32-bit Windows does not
; start a 64-bit installer at all). /AddToPath selects the PATH component.
Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "TomRel32 は 64 ビット版の Windows 10 以降で動作します。" /SD IDOK
    Abort
  ${EndIf}
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AddToPath" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionPath}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; Sets EnvironmentKey to the environment of the install mode.
!macro SELECT_ENVIRONMENT
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $EnvironmentKey "${SYSTEM_ENVIRONMENT_KEY}"
  ${Else}
    StrCpy $EnvironmentKey "${USER_ENVIRONMENT_KEY}"
  ${EndIf}
!macroend

; Appends the program's folder to the mode's Path, unless it is there
; already, keeping the rest as it was; records the entry for the
; uninstaller, which removes that entry only. A Path longer than this
; installer's strings (NSIS_MAX_STRLEN) is left alone, with a message.
Function AddToPath
  !insertmacro SELECT_ENVIRONMENT
  ClearErrors
  ReadRegStr $0 SHCTX $EnvironmentKey "Path"
  ${If} ${Errors}
    Call PathValueExists
    Pop $1
    ${If} $1 == 1
      Goto too_long
    ${EndIf}
    StrCpy $0 ""
  ${EndIf}
  ${WordReplace} ";$0;" ";$INSTDIR;" ";" "+" $1
  ${If} $1 != ";$0;"
    DetailPrint "PATH には既に $INSTDIR があります。"
    Return
  ${EndIf}
  ; (A string longer than NSIS_MAX_STRLEN - 1 would be cut short; the
  ; longest new Path is the old, a semicolon and the folder.)
  StrLen $1 $0
  StrLen $2 $INSTDIR
  IntOp $1 $1 + $2
  ${If} $1 >= ${PATH_LENGTH_LIMIT}
    Goto too_long
  ${EndIf}
  ${If} $0 == ""
    StrCpy $1 "$INSTDIR"
  ${Else}
    StrCpy $2 $0 "" -1
    ${If} $2 == ";"
      StrCpy $1 "$0$INSTDIR"
    ${Else}
      StrCpy $1 "$0;$INSTDIR"
    ${EndIf}
  ${EndIf}
  WriteRegExpandStr SHCTX $EnvironmentKey "Path" $1
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  Return
too_long:
  MessageBox MB_OK|MB_ICONEXCLAMATION "PATH が長すぎるため、$INSTDIR を PATH に追加できませんでした。必要なら手で追加してください。" /SD IDOK
FunctionEnd

; Pushes 1 when the mode's environment has a Path value, else 0.
Function PathValueExists
  StrCpy $1 0
  ${Do}
    ClearErrors
    EnumRegValue $2 SHCTX $EnvironmentKey $1
    ${If} ${Errors}
    ${OrIf} $2 == ""
      Push 0
      Return
    ${EndIf}
    ${If} $2 == "Path"
      Push 1
      Return
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
FunctionEnd

; Takes the entry the setup added (PathEntry of its uninstall key) out of the
; mode's Path again, and the Path itself when nothing else is left in it.
Function un.RemoveFromPath
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "PathEntry"
  ${If} $R0 == ""
    Return
  ${EndIf}
  !insertmacro SELECT_ENVIRONMENT
  ClearErrors
  ReadRegStr $0 SHCTX $EnvironmentKey "Path"
  ${If} ${Errors}
    Return
  ${EndIf}
  ${un.WordReplace} ";$0;" ";$R0;" ";" "+" $1
  ${If} $1 == ";$0;"
    Return
  ${EndIf}
  StrCpy $1 $1 "" 1
  StrCpy $1 $1 -1
  ${If} $1 == ""
    DeleteRegValue SHCTX $EnvironmentKey "Path"
  ${Else}
    WriteRegExpandStr SHCTX $EnvironmentKey "Path" $1
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; Removes what the setup made, and only that: a file the user put into the
; program's folder keeps the folder.
Section "Uninstall"
  Delete "$INSTDIR\tomrel32.exe"
  Delete "$INSTDIR\tomrel32-convert.exe"
  Delete "$INSTDIR\tomrel32.html"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\licenses\Qt.txt"
  Delete "$INSTDIR\licenses\Qt-copyright.txt"
  Delete "$INSTDIR\licenses\LGPL-3.txt"
  Delete "$INSTDIR\licenses\GPL-3.txt"
  Delete "$INSTDIR\licenses\mingw-w64-copyright.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\translations\qtbase_ja.qm"
  RMDir "$INSTDIR\translations"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\TomRel32.lnk"

  Call un.RemoveFromPath
  !insertmacro FOR_EACH_PARENT_KEY READ_RECORD
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  ; Only its own value: the key and its other values belong to .txt files.
  DeleteRegValue SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROGID}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  !insertmacro FOR_EACH_PARENT_KEY REMOVE_IF_CREATED
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
