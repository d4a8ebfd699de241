// What tells the three faces of the knowledge-layer panel apart: the project panel (`kgCom`), the
// panel of one expert or outline expert (`kgComOutlineExpert`) and the picker (`kgComSelect`).
// One state class and one view read these settings; a face is never a copy. Plain value.
#pragma once

#include <QString>

struct KgComSettings {
    enum class Owner { Project, Expert, OutlineExpert };
    enum class Header { Project, Expert, None };

    Owner owner = Owner::Project;
    Header header = Header::Project;
    bool loadsThread = true; // the in-progress list at start
    bool loadsUsageAtStart = true;
    bool tracksUsage = true; // usage refreshes (and the change callback) after changes
    bool loadsProjectInfo = true;
    bool localTicks = false; // ticks stay in the panel and go to `onSelectChange`
    bool checkBoxes = true; // file boxes and the layers' select-all rows
    bool fileActions = true; // preview, rename and delete on a file row
    bool failureMessageInTip = true; // "处理失败:" + `message`, else "处理失败"
    bool createdActive = false; // every upload is created active (else only core ones)
    bool uploadChecks = true; // "上传中..." and the picture size check before an upload
    bool cancelToast = true; // "操作成功" after clearing the activations
    bool followsFilterSwitch = true; // the bus event "autoFilterChange" moves the switch
    bool drawsImportantChat = true;

    static KgComSettings project();
    static KgComSettings expert(bool outline);
    static KgComSettings select();

    bool forExpert() const { return owner != Owner::Project; }
    // The key that names the panel's owner in records, thread queries and creations.
    const char* ownerKey() const;
    // The preview's kind: 1 project file, 2 expert file, 3 outline-expert file.
    int previewKind() const;
};
