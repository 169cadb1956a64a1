; The installer of the window program for Windows, in Japanese: the files of
; the ZIP package (the folder STAGE) under Program Files, for all users or
; for the current user only; a Start-menu entry; the program offered under
; "Open with" for .txt files, without becoming their default; an uninstaller
; that removes all of it. /S installs and uninstalls silently; /AllUsers and
; /CurrentUser choose the mode on the command line.
;   makensis -DVERSION=1.1.0.0 -DSTAGE=folder -DOUTFILE=setup.exe tomrel32.nsi

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined"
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
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh

!insertmacro MULTIUSER_PAGE_INSTALLMODE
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

; Qt 6 runs on 64-bit Windows 10 or later only (32-bit Windows does not
; start a 64-bit installer at all).
Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "TomRel32 は 64 ビット版の Windows 10 以降で動作します。" /SD IDOK
    Abort
  ${EndIf}
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}\tomrel32.exe"
  File "${STAGE}\tomrel32-convert.exe"
  File "${STAGE}\tomrel32.html"
  File "${STAGE}\readme.txt"
  File "${STAGE}\copyright.txt"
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

  ; Explorer reads the "Open with" lists again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; Removes what the setup made, and only that: a file the user put into the
; program's folder keeps the folder.
Section "Uninstall"
  Delete "$INSTDIR\tomrel32.exe"
  Delete "$INSTDIR\tomrel32-convert.exe"
  Delete "$INSTDIR\tomrel32.html"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\copyright.txt"
  Delete "$INSTDIR\translations\qtbase_ja.qm"
  RMDir "$INSTDIR\translations"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\TomRel32.lnk"

  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  ; Only its own value: the key and its other values belong to .txt files.
  DeleteRegValue SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROGID}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
