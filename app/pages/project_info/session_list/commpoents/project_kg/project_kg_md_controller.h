// The material panel's controller: the project's material library (loaded whole), the section
// shown (page type 1 library, 2 KAG knowledge bases, 3 external information), uploads into the
// library, adding a record to a knowledge layer and deleting records; the KAG bases' list, paging
// and create entries (project_kg_md_controller_kag.cpp). Registered permanently by the first panel
// and handed to every later one.
#pragma once

#include "pages/project_info/session_list/commpoents/project_kg/material_library_controller.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QList>

class ProjectKgMdController : public MaterialLibraryController {
    Q_OBJECT
public:
    static constexpr int kLibraryPage = 1;
    static constexpr int kKagPage = 2;
    static constexpr int kExternalPage = 3;
    // The library is loaded whole.
    static constexpr int kLibrarySize = 999999;

    // The registered instance, registered now when there is none.
    static ProjectKgMdController* shared();

    ProjectKgMdController();

    int pageType = kLibraryPage;

    void pageTypeChange(int type);
    // Adds the record to knowledge layer `level` (1 core, 2 special, 3 support); true on success.
    QCoro::Task<bool> addToProjectKg(ProjectKgModel record, int level);

    // KAG bases: the records as the server sent them, in arrival order, a page of kKgPageSize at
    // a time. One page request at a time; a short page ends the list.
    static constexpr int kKgPageSize = 6;
    QList<Json> kgList;
    int kgPage = 1;
    bool kgLoading = false;
    bool kgListEnded = false;
    // The create dialog's entries (kept between openings, except the password).
    QString kgChineseName;
    QString kgEnglishName;
    QString kgDescription;
    QString kgPassword;

    // Page 1 of an empty list (the panel's start).
    void resetKgList();
    // The page `kgPage`, appended; nothing while a page is on its way.
    QCoro::Task<void> getKgList();
    // The page after the last one, unless the list ended or a page is on its way.
    void loadNextKgPage();
    // Checks the entries and creates the base (asking for the management password when no grant
    // is held); true when the server took it. The password entry is emptied once sent.
    QCoro::Task<bool> createKAGkg();
    // Deletes the base; true when the server took it.
    QCoro::Task<bool> delKAGkg(Json record);

private:
    quint64 m_kgSerial = 0;
};
