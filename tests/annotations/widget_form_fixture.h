#pragma once

// Test support: widgets of a small form whose objects the test gives, made through their
// fields as the page's list makes them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "tests/annotations/annotation_test_support.h"

namespace AnnotationTesting {

class WidgetFormTest : public ::testing::Test {
protected:
    // Objects 1 to 3 are the catalog, the page tree and the page; 5 is the form unless given.
    void Open(std::map<uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
        if (objects.count(5) == 0)
            objects[5] = "<< /Fields [10 0 R] /DA (/Helv 0 Tf 0 g) >>";
        file_ = std::make_unique<AnnotationFile>(objects);
        catalog_ = std::make_unique<Core::CPDF_Root>(file_->File(), file_->Dictionary(1),
                                                     Core::PDFObjectReference(1, 0));
        const Core::PDFObjectReference formReference(5, 0);
        form_ =
            std::make_unique<Core::AcroForm>(&formReference, file_->Repository(), catalog_.get());
    }
    // The widget of the object, through its field when it has one.
    std::shared_ptr<Core::WidgetAnnotation> Widget(uint32_t number) {
        const Core::PDFObjectReference reference(number, 0);
        if (std::shared_ptr<Core::FormField> field = form_->FindFieldByReference(reference)) {
            if (auto widget = field->FindWidget(reference))
                return widget;
            return field->CreateWidget(file_->Dictionary(number), reference, catalog_.get());
        }
        auto widget = std::make_shared<Core::WidgetAnnotation>(file_->Repository(), catalog_.get());
        return widget->Load(file_->Dictionary(number), &reference) ? widget : nullptr;
    }
    const Core::PDFObjectDictionary* Stored(uint32_t number) {
        return file_->Get(number)->GetDictionary(file_->File());
    }

    std::unique_ptr<AnnotationFile> file_;
    std::unique_ptr<Core::CPDF_Root> catalog_;
    std::unique_ptr<Core::AcroForm> form_;
};

}  // namespace AnnotationTesting
