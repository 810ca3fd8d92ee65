#pragma once

#include <QDialog>
#include <QStringList>

class FileDialogs;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// What the article list is made from and where it goes, as the user chose it.
struct ArticleListChoices {
    QString listTemplate;
    QString listFile;
    int count = 20;
    bool feed = false;
    QString feedFile;
    QString siteUrl;
    QStringList sources; // project files and folders, besides the page record

    bool operator==(const ArticleListChoices&) const = default;
};

// The dialog of "新着一覧の作成": the list template, the output file, the
// number of articles, whether to write a feed (its file and the site's
// address) and the projects to list besides the pages made. Modal.
class frmArticleList : public QDialog {
    Q_OBJECT

public:
    frmArticleList(FileDialogs& dialogs, const ArticleListChoices& choices,
                   QWidget* parent = nullptr);

    ArticleListChoices choices() const;

private:
    void browse(QLineEdit* box, const char* dialog, bool save, const QString& filter);
    void addSource();
    void updateButtons();

    FileDialogs& m_dialogs;
    QLineEdit* m_txtListTemplate;
    QLineEdit* m_txtListFile;
    QSpinBox* m_spnCount;
    QCheckBox* m_chkFeed;
    QLineEdit* m_txtFeedFile;
    QPushButton* m_cmdFeedFile;
    QLineEdit* m_txtSiteUrl;
    QLineEdit* m_txtSource;
    QListWidget* m_lstSources;
    QPushButton* m_cmdRemoveSource;
    QPushButton* m_cmdOK;
};
