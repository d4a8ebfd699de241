/*
 * Supplies the fixed descriptions from which the expert pages take their server calls and texts.
 * Each is a function-local static, built on first use, so callers get a reference to the same
 * object every time. Fields not named in an initializer keep the defaults of the struct.
 */
#include "pages/ucenter/experts_set/expert_variant.h"

#include "services/project_material_api.h"

const ExpertVariant& ExpertVariant::experts()
{
    // Leaves outline, editsDetails and grantFromSettings at false, true and false: the details are
    // editable and the grant comes from the route.
    static const ExpertVariant variant{.list = &ProjectMaterialAPI::getExpertsInfo,
        .add = &ProjectMaterialAPI::addExpert,
        .update = &ProjectMaterialAPI::updateExpert,
        .remove = &ProjectMaterialAPI::delExpert,
        .idKey = "expert_id",
        .title = QStringLiteral("专家配置"),
        .addText = QStringLiteral("添加专家"),
        .deleteText = QStringLiteral("确定要删除该专家？"),
        .editHeading = QStringLiteral("编辑专家"),
        .nameLabel = QStringLiteral("专家名称"),
        .nameHint = QStringLiteral("请输入专家名称"),
        .knowledgeHeading = QStringLiteral("编辑专家知识库")};
    return variant;
}

const ExpertVariant& ExpertVariant::outlineExperts()
{
    static const ExpertVariant variant{.list = &ProjectMaterialAPI::getOutlineExpertsInfo,
        .add = &ProjectMaterialAPI::addOutlineExpert,
        .update = &ProjectMaterialAPI::updatOutlineExpert,
        .remove = &ProjectMaterialAPI::delOutlineExpert,
        .idKey = "outline_expert_id",
        .title = QStringLiteral("大纲专家配置"),
        .addText = QStringLiteral("添加大纲专家"),
        .deleteText = QStringLiteral("确定要删除该大纲专家？"),
        .editHeading = QStringLiteral("编辑大纲专家"),
        .nameLabel = QStringLiteral("大纲专家名称"),
        .nameHint = QStringLiteral("请输入大纲专家名称"),
        .knowledgeHeading = QStringLiteral("编辑大纲专家知识库"),
        .outline = true,
        .editsDetails = false};
    return variant;
}

const ExpertVariant& ExpertVariant::myExperts()
{
    static const ExpertVariant variant = [] {
        // Starting from a copy means that a changed operation or text in experts() applies here
        // too, apart from the title and the grant's source set below.
        ExpertVariant mine = experts();
        mine.title = QStringLiteral("我的专家");
        mine.grantFromSettings = true;
        return mine;
    }();
    return variant;
}
