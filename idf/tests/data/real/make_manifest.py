#!/usr/bin/env python3
"""Writes manifest.txt for the IDF files of this folder with Python's own XML
parser, so that the library's counts are checked against an independent
reading: per file the number of samples, then per sample the number of
spectra and the points of each measured spectrum."""
import glob
import xml.etree.ElementTree as ET

out = []
for f in sorted(glob.glob('*.xml')):
    root = ET.parse(f).getroot()
    ns = root.tag.split('}')[0] + '}'
    samples = root.findall(ns + 'sample')
    row = [f, str(len(samples))]
    for s in samples:
        spectra = s.findall(ns + 'spectra/' + ns + 'spectrum')
        points = []
        for sp in spectra:
            d = sp.find(ns + 'data')
            n = 0
            if d is not None:
                y = d.find(ns + 'simpledata/' + ns + 'y')
                if y is None:
                    y = d.find(ns + 'linedata/' + ns + 'y')
                if y is not None and y.text:
                    n = len(y.text.split())
                c = d.find(ns + 'complexdata/' + ns + 'dataentries')
                if c is not None:
                    n = len(c.findall(ns + 'dataentry'))
            points.append(str(n))
        row.append(str(len(spectra)) + ':' + ','.join(points))
    out.append(' '.join(row))
with open('manifest.txt', 'w') as m:
    m.write('# file, samples, then per sample: spectra:points of each measured spectrum\n')
    m.write('\n'.join(out) + '\n')
