; The installer's Russian texts that name the program. NSIS's Russian tables
; put the bare name into sentences that need other cases ("Запустить
; Бусолька"), so every string of theirs that names it is given here, the name
; either after "программа" or declined; everything else comes from the tables.
;
; MUI2 takes a text defined before MUI_LANGUAGE over its table's.
!define MUI_TEXT_WELCOME_INFO_TITLE "Вас приветствует мастер установки программы «Бусолька»"
!define MUI_TEXT_WELCOME_INFO_TEXT "Эта программа установит «Бусольку» на ваш компьютер.$\r$\n$\r$\nПеред началом установки рекомендуется закрыть все работающие приложения. Это позволит программе установки обновить системные файлы без перезагрузки компьютера.$\r$\n$\r$\n$_CLICK"
!define MUI_UNTEXT_WELCOME_INFO_TITLE "Вас приветствует мастер удаления программы «Бусолька»"
!define MUI_UNTEXT_WELCOME_INFO_TEXT "Эта программа удалит «Бусольку» с вашего компьютера.$\r$\n$\r$\nПеред началом удаления убедитесь, что программа «Бусолька» не запущена.$\r$\n$\r$\n$_CLICK"
!define MUI_TEXT_LICENSE_SUBTITLE "Перед установкой программы «Бусолька» ознакомьтесь с лицензионным соглашением."
!define MUI_UNTEXT_LICENSE_SUBTITLE "Перед удалением программы «Бусолька» ознакомьтесь с лицензионным соглашением."
!define MUI_TEXT_COMPONENTS_SUBTITLE "Выберите компоненты программы «Бусолька», которые вы хотите установить."
!define MUI_UNTEXT_COMPONENTS_SUBTITLE "Выберите компоненты программы «Бусолька», которые вы хотите удалить."
!define MUI_TEXT_DIRECTORY_SUBTITLE "Выберите папку для установки программы «Бусолька»."
!define MUI_UNTEXT_DIRECTORY_SUBTITLE "Укажите папку, из которой нужно удалить «Бусольку»."
!define MUI_TEXT_INSTALLING_SUBTITLE "Подождите, идёт копирование файлов программы «Бусолька»..."
!define MUI_UNTEXT_UNINSTALLING_SUBTITLE "Подождите, идёт удаление файлов программы «Бусолька»..."
!define MUI_TEXT_FINISH_INFO_TITLE "Завершение работы мастера установки программы «Бусолька»"
!define MUI_TEXT_FINISH_INFO_TEXT "Установка программы «Бусолька» выполнена.$\r$\n$\r$\nНажмите кнопку «Готово» для выхода из программы установки."
!define MUI_TEXT_FINISH_INFO_REBOOT "Для завершения установки программы «Бусолька» необходимо перезагрузить компьютер. Хотите сделать это сейчас?"
!define MUI_UNTEXT_FINISH_INFO_TITLE "Завершение работы мастера удаления программы «Бусолька»"
!define MUI_UNTEXT_FINISH_INFO_TEXT "Программа «Бусолька» удалена с вашего компьютера.$\r$\n$\r$\nНажмите кнопку «Готово» для выхода из программы удаления."
!define MUI_UNTEXT_FINISH_INFO_REBOOT "Для завершения удаления программы «Бусолька» нужно перезагрузить компьютер. Хотите сделать это сейчас?"
!define MUI_TEXT_FINISH_RUN "&Запустить «Бусольку»"
!define MUI_UNTEXT_CONFIRM_TITLE "Удаление программы «Бусолька»"
!define MUI_UNTEXT_CONFIRM_SUBTITLE "Удаление программы «Бусолька» с компьютера."
!define MUI_TEXT_ABORTWARNING "Вы действительно хотите отменить установку программы «Бусолька»?"
!define MUI_UNTEXT_ABORTWARNING "Вы действительно хотите отменить удаление программы «Бусолька»?"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "Выберите, для каких пользователей вы хотите установить «Бусольку»."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "Выберите, будете ли вы устанавливать «Бусольку» только для себя или для всех пользователей этого компьютера. $(^ClickNext)"

; NSIS's own strings, once the Russian table is loaded. The captions are the
; window's title.
!macro BUSOLKA_RUSSIAN_NSIS_TEXTS
  LangString ^SetupCaption ${LANG_RUSSIAN} "Установка программы «Бусолька»"
  LangString ^UninstallCaption ${LANG_RUSSIAN} "Удаление программы «Бусолька»"
  LangString ^LicenseText ${LANG_RUSSIAN} "Перед установкой программы «Бусолька» ознакомьтесь с лицензионным соглашением. Если вы принимаете условия соглашения, нажмите кнопку «Принимаю»."
  LangString ^LicenseTextCB ${LANG_RUSSIAN} "Перед установкой программы «Бусолька» ознакомьтесь с лицензионным соглашением. Если вы принимаете условия соглашения, установите флажок ниже. $_CLICK"
  LangString ^LicenseTextRB ${LANG_RUSSIAN} "Перед установкой программы «Бусолька» ознакомьтесь с лицензионным соглашением. Если вы принимаете условия соглашения, выберите первый вариант из предложенных ниже. $_CLICK"
  LangString ^UnLicenseText ${LANG_RUSSIAN} "Перед удалением программы «Бусолька» ознакомьтесь с лицензионным соглашением. Если вы принимаете условия соглашения, нажмите кнопку «Принимаю»."
  LangString ^UnLicenseTextCB ${LANG_RUSSIAN} "Перед удалением программы «Бусолька» ознакомьтесь с лицензионным соглашением. Если вы принимаете условия соглашения, установите флажок ниже. $_CLICK"
  LangString ^UnLicenseTextRB ${LANG_RUSSIAN} "Перед удалением программы «Бусолька» ознакомьтесь с лицензионным соглашением. Если вы принимаете условия соглашения, выберите первый вариант из предложенных ниже. $_CLICK"
  LangString ^DirText ${LANG_RUSSIAN} "Программа установит «Бусольку» в указанную папку. Чтобы установить её в другую папку, нажмите кнопку «Обзор» и укажите папку. $_CLICK"
  LangString ^DirBrowseText ${LANG_RUSSIAN} "Укажите папку для установки программы «Бусолька»:"
  LangString ^UnDirText ${LANG_RUSSIAN} "Программа удалит «Бусольку» из указанной папки. Чтобы выполнить удаление из другой папки, нажмите кнопку «Обзор» и укажите её. $_CLICK"
  LangString ^UnDirBrowseText ${LANG_RUSSIAN} "Укажите папку, из которой нужно удалить «Бусольку»:"
  LangString ^UninstallingText ${LANG_RUSSIAN} "Программа «Бусолька» будет удалена с вашего компьютера. $_CLICK"
!macroend
