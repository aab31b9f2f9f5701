#!/usr/bin/python3
"""A report as python-docx writes it, for Writer to set: a heading, a paragraph of several
lines, a ruled table 3.6 inches wide, on Letter pages with margins of half an inch.

usage: report_docx.py OUT.docx
"""
import sys

from docx import Document
from docx.shared import Inches

document = Document()
for section in document.sections:
    section.left_margin = section.right_margin = Inches(0.5)
    section.top_margin = section.bottom_margin = Inches(0.5)
document.add_heading("Quarterly report", level=1)
document.add_paragraph(
    "Sales rose in every region and the margins held, so that the year ends above the plan; "
    "the northern stores, which opened in spring, carried most of the growth, and the costs "
    "of the new warehouse were lower than the budget allowed for.")
document.add_paragraph("Figures by region follow.")
table = document.add_table(rows=3, cols=3)
table.style = "Table Grid"
table.autofit = False
for column in table.columns:
    column.width = Inches(1.2)
for r, row in enumerate(table.rows):
    for c, cell in enumerate(row.cells):
        cell.width = Inches(1.2)
        cell.text = "r%dc%d" % (r + 1, c + 1)
document.save(sys.argv[1])
