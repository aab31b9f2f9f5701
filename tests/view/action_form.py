#!/usr/bin/python3
"""action_form.py OUT SUBMIT_PDF_URL SUBMIT_DATA_URL FDF: one Letter page made by reportlab with
a text field "Name" (default "Default", at (72, 650)-(300, 680)) and four push buttons on one
row at y 600-630: Reset (x 72-172), Submit PDF (x 190-290, the whole document to the first
URL), Submit Data (x 308-408, the fields URL-encoded to the second URL) and Import (x 426-526,
the FDF file). Reportlab draws the page and the text field; the buttons are added through its
object layer, which writes them as they stand."""
import sys

from reportlab.pdfbase.pdfdoc import PDFArray, PDFDictionary, PDFName, PDFString
from reportlab.pdfgen import canvas


def action(**entries):
    dictionary = PDFDictionary()
    for key, value in entries.items():
        dictionary[key] = value
    return dictionary


def main(out, pdf_url, data_url, fdf):
    page = canvas.Canvas(out, pagesize=(612, 792))
    page.setFont('Helvetica', 14)
    page.drawString(72, 720, 'A form with buttons')
    page.acroForm.textfield(name='Name', value='Default', x=72, y=650, width=228, height=30,
                            fontName='Helvetica', fontSize=12, borderWidth=1)
    buttons = [
        ('Reset', 72, action(S=PDFName('ResetForm'))),
        ('SubmitPDF', 190, action(S=PDFName('SubmitForm'), Flags=256,
                                  F=action(FS=PDFName('URL'), F=PDFString(pdf_url)))),
        ('SubmitData', 308, action(S=PDFName('SubmitForm'), Flags=4,
                                   F=action(FS=PDFName('URL'), F=PDFString(data_url)))),
        ('Import', 426, action(S=PDFName('ImportData'), F=PDFString(fdf))),
    ]
    for name, x, act in buttons:
        page.rect(x, 600, 100, 30)
        page.drawString(x + 8, 610, name)
        widget = action(Type=PDFName('Annot'), Subtype=PDFName('Widget'), FT=PDFName('Btn'),
                        Ff=65536, T=PDFString(name), F=4,
                        Rect=PDFArray([x, 600, x + 100, 630]), A=act)
        page._addAnnotation(widget)
        page.acroForm.fields.append(widget)
    page.showPage()
    page.save()


if __name__ == '__main__':
    main(*sys.argv[1:5])
